#pragma once

#include <vector>

#include "platform/sketchup/model/Geometry.h"

namespace skp {

/// Moves the vertices for which `moved` is set by an invertible transformation. Faces and arcs that move as a whole
/// take their textures and axes along, and mirrored faces keep facing outwards. Those that are only dragged keep what
/// they can. Throws `std::invalid_argument`, before it moves anything, when a vertex would not stay finite.
void MoveVertices(Geometry& geometry, const std::vector<bool>& moved, const Transform& transform);

}  // namespace skp
