#pragma once

#include <memory>

#include "platform/cruncher/Surface.h"

namespace mootools {

/// How a coarser version of a surface covers the full one as someone who looks at it from a distance sees it: which
/// share of the full surface nothing is left near, which share of the coarse one lies away from the full one, and
/// which share of the full one only triangles of other materials are left near.
class Coverage {
public:
    /// Points measured on each surface, spread evenly over its area.
    static constexpr size_t samples = 2048;

    /// `surface` must outlive this. Within `reach`, in the surface's units, a point counts as covered.
    Coverage(const Surface& surface, double reach);
    ~Coverage();

    struct Shares {
        double lost = 0;
        double added = 0;
        double repainted = 0;
    };

    Shares Of(const Indices& indices) const;

private:
    class Grid;

    struct Sample {
        math::double3 point;
        uint32_t material;
    };

    const Surface& surface;
    double reach;
    std::vector<Sample> full;
    std::unique_ptr<const Grid> fullGrid;
};

}  // namespace mootools
