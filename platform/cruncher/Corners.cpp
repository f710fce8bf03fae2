#include "platform/cruncher/Corners.h"

#include <numeric>

#include "platform/math/AABB.h"

namespace mootools {
namespace {

/// Leaves room for differences in single precision.
constexpr float largestCoordinate = 1e30f;

bool IsSound(const CFace& face, const CExtPointList& points) {
    const auto isInRange = [&](size_t corner) { return points[face[corner]].Equals({}, largestCoordinate); };
    return face[0] != face[1] && face[1] != face[2] && face[2] != face[0] && isInRange(0) && isInRange(1) &&
           isInRange(2);
}

}  // namespace

CornersByPoint::CornersByPoint(const C3DGeomObject& object) : starts(object.GetPointList().size() + 1) {
    const auto forEachCornerBackwards = [&](auto visit) {
        for (uint32_t face = object.GetFaceNbr(); face-- > 0;) {
            if (!IsSound(object.GetFaceList()[face], object.GetPointList())) continue;
            for (const uint32_t corner : CornersOf(face)) visit(PointOf(object, corner), corner);
        }
    };
    forEachCornerBackwards([&](uint32_t point, uint32_t) { ++starts[point]; });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    corners.resize(starts.back());
    forEachCornerBackwards([&](uint32_t point, uint32_t corner) { corners[--starts[point]] = corner; });
}

double ExtentOf(const CExtPointList& points) {
    math::AABB box;
    for (const math::float3& point : points) box.Enclose(point);
    if (box.IsEmpty()) return 0;
    const auto size = math::double3::From(box.Size());
    const double longest = std::max({size.x, size.y, size.z});
    return std::isfinite(longest) ? longest : std::numeric_limits<double>::max();
}

bool IsOnBorder(const C3DGeomObject& object, std::span<const uint32_t> corners) {
    // Around an inner point, each neighbour ends one edge and starts another.
    uint32_t unpaired = 0;
    for (const uint32_t corner : corners) {
        unpaired ^= PointOf(object, NextCorner(corner)) ^ PointOf(object, PreviousCorner(corner));
    }
    return unpaired != 0;
}

std::vector<uint32_t> BorderPointsOf(const C3DGeomObject& object) {
    CornersByPoint cornersByPoint(object);
    std::vector<uint32_t> border;
    for (uint32_t point = 0; point < object.GetPointList().size(); ++point) {
        if (IsOnBorder(object, cornersByPoint.At(point))) border.push_back(point);
    }
    return border;
}

}  // namespace mootools
