#pragma once

#include "platform/cruncher/Corners.h"

namespace mootools {

/// Whether the faces around a point, given by their corners there, leave it open on a side.
bool IsOnBorder(const C3DGeomObject& object, std::span<const uint32_t> corners);

/// The points where the object's surface ends, in order.
std::vector<uint32_t> BorderPointsOf(const C3DGeomObject& object);

}  // namespace mootools
