#pragma once

#include <stop_token>

#include "platform/cruncher/Surface.h"

namespace mootools {

/// Ever coarser versions of a surface, so that any triangle count is a short step from one of them.
class Ladder {
public:
    /// `surface` must outlive the ladder.
    explicit Ladder(const Surface& surface);

    /// Adds the rungs below the full surface. It may be stopped between any two.
    void Extend(std::stop_token stop);

    /// About `target` triangles, or as few as the protected seams allow.
    Indices Reduce(size_t target) const;

private:
    const Surface& surface;
    std::vector<Indices> rungs;
    bool isStuck = false;  ///< Nothing is coarser than the last rung.
};

}  // namespace mootools
