/*
 * Builds the lists of corners by point as one flat array, walking the faces twice: once to count,
 * once to place. Both walks must skip the same faces.
 */
#include "platform/cruncher/Corners.h"

#include <numeric>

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
    // Each entry becomes the end of its point's range: counts 2, 0, 3 and the spare 0 turn into 2,
    // 2, 5, 5.
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    corners.resize(starts.back());
    // Filling from the end turns those into the beginnings 0, 2, 2, 5, and walking backwards
    // leaves each point's corners ascending.
    forEachCornerBackwards([&](uint32_t point, uint32_t corner) { corners[--starts[point]] = corner; });
}

}  // namespace mootools
