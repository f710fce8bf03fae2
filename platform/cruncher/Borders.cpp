#include "platform/cruncher/Borders.h"

#include <algorithm>

namespace mootools {

bool IsOnBorder(const C3DGeomObject& object, std::span<const uint32_t> corners) {
    // Around an inner point, each neighbour ends one edge and starts another, so that it comes an even number of
    // times. Counted, not summed: the ends of two open fans may add up to nothing.
    thread_local std::vector<uint32_t> neighbours;
    neighbours.clear();
    for (const uint32_t corner : corners) {
        neighbours.push_back(PointOf(object, NextCorner(corner)));
        neighbours.push_back(PointOf(object, PreviousCorner(corner)));
    }
    std::ranges::sort(neighbours);
    for (size_t i = 0; i < neighbours.size(); i += 2) {
        if (i + 1 == neighbours.size() || neighbours[i] != neighbours[i + 1]) return true;
    }
    return false;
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
