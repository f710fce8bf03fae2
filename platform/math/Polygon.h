#pragma once

#include <vector>

#include "platform/math/Vector.h"

namespace math {

struct Polygon {
    std::vector<float3> corners;

    /// The unit normal from whose tip the corners run counter-clockwise, also for a concave or bent polygon.
    /// Zero for one without area.
    double3 NormalCCW() const;

    /// Whether the squared distance of every corner from the polygon's plane is at most `epsilon`.
    /// A polygon without area has no plane.
    bool IsPlanar(double epsilon) const;

    /// Whether two edges of a flat polygon cross, seen along its normal. Edges that only touch or overlap do not
    /// count. Takes O(n log n).
    bool CrossesItself() const;
};

}  // namespace math
