#include <bit>

#include "platform/cruncher/Corners.h"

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

/// A hash grid of points that lie more than `distance` apart.
class PointGrid {
public:
    PointGrid(size_t capacity, double distance) : distance(distance), heads(std::bit_ceil(capacity), noIndex) {}

    uint32_t FindOrAdd(const float3& point) {
        const auto index = static_cast<uint32_t>(points.size());
        uint32_t next = noIndex;
        if (point.IsFinite()) {
            const auto precise = double3::From(point);
            if (const uint32_t found = Find(precise); found != noIndex) return found;
            next = std::exchange(heads[BucketOf(CellOf(precise))], index);
        }
        points.push_back(point);
        nextInBucket.push_back(next);
        return index;
    }

    CExtPointList TakePoints() { return std::move(points); }

private:
    /// Wide enough that most searches stay within one cell.
    static constexpr double cellSizeInDistances = 16;

    /// Cells are centred on round coordinates, which models favour.
    double3 CellOf(const double3& point) const {
        const double3 scaled = point / (cellSizeInDistances * distance);
        return {std::floor(scaled.x + 0.5), std::floor(scaled.y + 0.5), std::floor(scaled.z + 0.5)};
    }

    size_t BucketOf(const double3& cell) const {
        uint64_t hash = 0;
        for (const double coordinate : {cell.x, cell.y, cell.z}) {
            hash = (hash ^ std::rotr(std::bit_cast<uint64_t>(coordinate), 32)) * 0x9E3779B97F4A7C15;
            hash ^= hash >> 32;
        }
        return hash & (heads.size() - 1);
    }

    uint32_t Find(const double3& point) const {
        const double3 reach{distance, distance, distance};
        const double3 low = CellOf(point - reach), high = CellOf(point + reach);
        const unsigned straddled = (low.x != high.x) | (low.y != high.y) << 1 | (low.z != high.z) << 2;
        for (unsigned side = 0; side <= straddled; ++side) {
            if (side & ~straddled) continue;
            const double3 cell{side & 1 ? high.x : low.x, side & 2 ? high.y : low.y, side & 4 ? high.z : low.z};
            for (uint32_t i = heads[BucketOf(cell)]; i != noIndex; i = nextInBucket[i]) {
                if ((double3::From(points[i]) - point).LengthSq() <= distance * distance) return i;
            }
        }
        return noIndex;
    }

    double distance;
    std::vector<uint32_t> heads;
    std::vector<uint32_t> nextInBucket;
    CExtPointList points;
};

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
