#pragma once

#include <bit>

#include "platform/cruncher/Corners.h"

namespace mootools {

/// A hash grid of points that lie more than `distance` apart.
class PointGrid {
public:
    PointGrid(size_t capacity, double distance) : distance(distance), heads(std::bit_ceil(capacity), noIndex) {}

    /// The number of a point within `distance`, else of `point`, added. Points that are not finite are never found.
    uint32_t FindOrAdd(const math::float3& point) {
        const auto index = static_cast<uint32_t>(points.size());
        uint32_t next = noIndex;
        if (point.IsFinite()) {
            const auto precise = math::double3::From(point);
            if (const uint32_t found = Find(precise); found != noIndex) return found;
            next = std::exchange(heads[BucketOf(CellOf(precise))], index);
        }
        points.push_back(point);
        nextInBucket.push_back(next);
        return index;
    }

    /// The number of a point within `distance`, or `noIndex`.
    uint32_t Find(const math::float3& point) const {
        return point.IsFinite() ? Find(math::double3::From(point)) : noIndex;
    }

    CExtPointList TakePoints() { return std::move(points); }

private:
    uint32_t Find(const math::double3& point) const {
        const math::double3 reach{distance, distance, distance};
        const math::double3 low = CellOf(point - reach), high = CellOf(point + reach);
        const unsigned straddled = (low.x != high.x) | (low.y != high.y) << 1 | (low.z != high.z) << 2;
        for (unsigned side = 0; side <= straddled; ++side) {
            if (side & ~straddled) continue;
            const math::double3 cell{side & 1 ? high.x : low.x, side & 2 ? high.y : low.y, side & 4 ? high.z : low.z};
            for (uint32_t i = heads[BucketOf(cell)]; i != noIndex; i = nextInBucket[i]) {
                if ((math::double3::From(points[i]) - point).LengthSq() <= distance * distance) return i;
            }
        }
        return noIndex;
    }

    /// Wide enough that most searches stay within one cell.
    static constexpr double cellSizeInDistances = 16;

    /// Cells are centred on round coordinates, which models favour.
    math::double3 CellOf(const math::double3& point) const {
        const math::double3 scaled = point / (cellSizeInDistances * distance);
        return {std::floor(scaled.x + 0.5), std::floor(scaled.y + 0.5), std::floor(scaled.z + 0.5)};
    }

    size_t BucketOf(const math::double3& cell) const {
        uint64_t hash = 0;
        for (const double coordinate : {cell.x, cell.y, cell.z}) {
            hash = (hash ^ std::rotr(std::bit_cast<uint64_t>(coordinate), 32)) * 0x9E3779B97F4A7C15;
            hash ^= hash >> 32;
        }
        return hash & (heads.size() - 1);
    }

    double distance;
    std::vector<uint32_t> heads;
    std::vector<uint32_t> nextInBucket;
    CExtPointList points;
};

}  // namespace mootools
