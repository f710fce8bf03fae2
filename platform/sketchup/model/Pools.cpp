/*
 * Asks the kernel for huge pages under large buffers.
 */
#include "platform/sketchup/model/Pools.h"

#include <sys/mman.h>

namespace skp {

void PreferHugePages(void* memory, size_t size) {
    constexpr size_t hugePage = 2 << 20;
    // std::align also shrinks size by the bytes it skips, and gives null when no aligned 2 MiB
    // fits.
    if (std::align(hugePage, hugePage, memory, size)) madvise(memory, size - size % hugePage, MADV_HUGEPAGE);
}

}  // namespace skp
