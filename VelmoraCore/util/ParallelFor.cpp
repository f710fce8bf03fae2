#include "VelmoraCore/util/ParallelFor.h"

#include <tbb/parallel_for.h>

// TBB orders its threads inside its library, unseen by the thread sanitizer. So the build leaves this file, with TBB's
// templates in it, uninstrumented, and the fork and the join are announced. These are null without the sanitizer.
extern "C" [[gnu::weak]] void __tsan_acquire(void* address);
extern "C" [[gnu::weak]] void __tsan_release(void* address);

namespace Velmora {
namespace {

/// What a thread did before `Leave` happens before what another does after `Enter`.
struct Handover {
    void Leave() {
        if (__tsan_release) __tsan_release(this);
    }
    void Enter() {
        if (__tsan_acquire) __tsan_acquire(this);
    }
};

/// Enters one handover at once, and leaves by another even when an exception passes.
class Passage {
public:
    Passage(Handover& from, Handover& to) : to(to) { from.Enter(); }
    ~Passage() { to.Leave(); }

private:
    Handover& to;
};

}  // namespace

void ParallelFor(size_t count, const std::function<void(size_t)>& body, size_t grain) {
    // Two of them, so that the calls stay unordered among themselves and their races are found.
    Handover fork, join;
    fork.Leave();
    try {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, count, grain), [&](const auto& range) {
            const Passage passage(fork, join);
            for (size_t i = range.begin(); i < range.end(); ++i) body(i);
        });
    } catch (...) {
        join.Enter();
        throw;
    }
    join.Enter();
}

}  // namespace Velmora
