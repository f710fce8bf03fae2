#pragma once

#include <cstddef>
#include <functional>

namespace Velmora {

/// Calls `body` with every index below `count`, on TBB's threads and the caller's, and throws what a call throws.
/// Up to `grain` indices are not worth sharing out. Use this in place of TBB, which the thread sanitizer cannot follow.
void ParallelFor(size_t count, const std::function<void(size_t)>& body, size_t grain = 1);

}  // namespace Velmora
