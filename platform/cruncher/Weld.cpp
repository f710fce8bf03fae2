#include "platform/cruncher/Corners.h"
#include "platform/cruncher/PointGrid.h"

namespace mootools {
namespace {

using math::double3;
using math::float3;

/// A tenth of the length that all but a hundredth of the faces exceed with every edge: a few slivers do not count.
double HarmlessDistance(const C3DGeomObject& object) {
    std::vector<double> shortest;
    shortest.reserve(object.GetFaceNbr());
    for (uint32_t face = 0; face < object.GetFaceNbr(); ++face) {
        const auto [a, b, c] = ShapeOf(object, CornersOf(face));
        const double lengthSq = std::min({(b - a).LengthSq(), (c - b).LengthSq(), (a - c).LengthSq()});
        if (lengthSq > 0) shortest.push_back(lengthSq);
    }
    if (shortest.empty()) return std::numeric_limits<double>::infinity();

    const auto percentile = shortest.begin() + std::ssize(shortest) / 100;
    std::ranges::nth_element(shortest, percentile);
    return std::sqrt(*percentile) / 10;
}

}  // namespace

void C3DGeomObject::Weld3DPoints(double distance) {
    weldDistance = distance;
    PointGrid grid(points.size(), std::min(distance, HarmlessDistance(*this)));
    std::vector<uint32_t> welded(points.size());
    for (size_t i = 0; i < points.size(); ++i) welded[i] = grid.FindOrAdd(points[i]);
    for (C3DFace& face : faces) face.SetTriangle(welded[face[0]], welded[face[1]], welded[face[2]]);
    points = grid.TakePoints();
}

}  // namespace mootools
