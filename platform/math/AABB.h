#pragma once

#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace math {

struct Polyhedron {
    std::vector<float3> vertices;
    std::vector<std::vector<int>> faces;  ///< Loops of vertex numbers, counter-clockwise seen from outside.

    /// Every edge once, the smaller vertex number first, in ascending order.
    std::vector<std::pair<int, int>> EdgeIndices() const;
};

/// An axis-aligned box. A new one is empty.
struct AABB {
    static constexpr float infinity = std::numeric_limits<float>::infinity();

    float3 minPoint{infinity, infinity, infinity};
    float3 maxPoint{-infinity, -infinity, -infinity};

    void SetNegativeInfinity() { *this = {}; }
    bool IsEmpty() const { return !(minPoint.x <= maxPoint.x && minPoint.y <= maxPoint.y && minPoint.z <= maxPoint.z); }

    /// A point that is not finite has no place and is ignored.
    void Enclose(const float3& point) {
        if (!point.IsFinite()) return;
        minPoint = minPoint.Min(point);
        maxPoint = maxPoint.Max(point);
    }

    float3 CenterPoint() const { return (minPoint + maxPoint) * 0.5f; }
    float3 Size() const { return maxPoint - minPoint; }

    /// The bits 4, 2 and 1 of `corner` choose the maximum of x, y and z.
    float3 CornerPoint(int corner) const;

    /// Becomes the box around its transformed self. An empty box stays empty.
    void TransformAsAABB(const float4x4& transform);

    /// The vertices are the corners in order; the faces those at minimum and maximum x, then y, then z.
    Polyhedron ToPolyhedron() const;
};

}  // namespace math
