#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/math/Vector.h"

namespace mootools {

/// Whether a triangle reaches into cubes of one size, whose own axes it is known to overlap: no edge's cross product
/// with an axis, nor the normal, separates them (Akenine-Moeller, Fast 3D Triangle-Box Overlap Testing). The triangle's
/// reach along each is found once for all the cubes that it may cross.
class CubeOverlap {
public:
    /// In coordinates near the cubes', so that rounding stays small beside them.
    CubeOverlap(const std::array<math::double3, 3>& triangle, double half) {
        const std::array<math::double3, 3> edges{triangle[1] - triangle[0], triangle[2] - triangle[1],
                                                 triangle[0] - triangle[2]};
        for (const math::double3& edge : edges) {
            for (const math::double3& axis : {math::double3{1, 0, 0}, math::double3{0, 1, 0}, math::double3{0, 0, 1}}) {
                Add(triangle, axis.Cross(edge), half);
            }
        }
        Add(triangle, edges[0].Cross(edges[1]), half);
    }

    bool Touches(const math::double3& centre) const {
        for (size_t i = 0; i < axes.size(); ++i) {
            const double at = axes[i].Dot(centre);
            if (lows[i] - at > radii[i] || highs[i] - at < -radii[i]) return false;
        }
        return true;
    }

private:
    void Add(const std::array<math::double3, 3>& triangle, const math::double3& axis, double half) {
        const double p0 = axis.Dot(triangle[0]), p1 = axis.Dot(triangle[1]), p2 = axis.Dot(triangle[2]);
        // A little wider, so that rounding loses no triangle that grazes it.
        const double reach = half * (1 + 1e-9);
        axes[count] = axis;
        lows[count] = std::min({p0, p1, p2});
        highs[count] = std::max({p0, p1, p2});
        radii[count] = reach * (std::abs(axis.x) + std::abs(axis.y) + std::abs(axis.z));
        ++count;
    }

    static constexpr size_t axisCount = 10;
    std::array<math::double3, axisCount> axes;
    std::array<double, axisCount> lows, highs, radii;
    size_t count = 0;
};

}  // namespace mootools
