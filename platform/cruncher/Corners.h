#pragma once

#include <span>

#include "platform/cruncher/Object.h"

namespace mootools {

inline constexpr uint32_t noIndex = std::numeric_limits<uint32_t>::max();

/// Corner k of face f has the number 3f + k. A simplified triangle is three corners, of any faces.
using Corners = std::array<uint32_t, 3>;

inline Corners CornersOf(uint32_t face) {
    return {3 * face, 3 * face + 1, 3 * face + 2};
}

inline uint32_t NextCorner(uint32_t corner) {
    return corner % 3 == 2 ? corner - 2 : corner + 1;
}

inline uint32_t PreviousCorner(uint32_t corner) {
    return NextCorner(NextCorner(corner));
}

inline uint32_t PointOf(const C3DGeomObject& object, uint32_t corner) {
    return object.GetFaceList()[corner / 3][corner % 3];
}

inline uint32_t MaterialOf(const C3DGeomObject& object, uint32_t corner) {
    return object.GetFaceList()[corner / 3].GetMaterialID();
}

/// The corners differ only where material borders had to give way; the majority decides.
inline uint32_t MainMaterialOf(const C3DGeomObject& object, const Corners& triangle) {
    const uint32_t second = MaterialOf(object, triangle[1]);
    return second == MaterialOf(object, triangle[2]) ? second : MaterialOf(object, triangle[0]);
}

inline const math::float3& ValueOf(const CChannel& channel, uint32_t corner) {
    return channel.At(corner / 3, corner % 3);
}

struct Shape {
    /// As long as twice the area.
    math::double3 Normal() const { return (b - a).Cross(c - a); }
    double Area() const { return Normal().Length() / 2; }

    math::double3 a, b, c;
};

inline Shape ShapeOf(const C3DGeomObject& object, const Corners& corners) {
    const auto at = [&](uint32_t corner) {
        return math::double3::From(object.GetPointList()[PointOf(object, corner)]);
    };
    return {at(corners[0]), at(corners[1]), at(corners[2])};
}

/// How many groups of corners at one point are searched. It keeps a point with thousands of faces linear.
inline constexpr size_t searchLimit = 32;

/// The position of the latest group that matches, or the number of groups.
template <typename Group, typename Predicate>
size_t FindRecent(const std::vector<Group>& groups, Predicate matches) {
    const size_t oldest = groups.size() - std::min(groups.size(), searchLimit);
    for (size_t i = groups.size(); i > oldest; --i) {
        if (matches(groups[i - 1])) return i - 1;
    }
    return groups.size();
}

/// The corners at each point. Faces with a repeated point or one beyond reason are left out.
class CornersByPoint {
public:
    explicit CornersByPoint(const C3DGeomObject& object);

    std::span<uint32_t> At(size_t point) {
        return {corners.data() + starts[point], corners.data() + starts[point + 1]};
    }

private:
    std::vector<uint32_t> starts;
    std::vector<uint32_t> corners;
};

}  // namespace mootools
