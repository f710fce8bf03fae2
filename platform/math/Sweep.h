#pragma once

#include <span>
#include <vector>

#include "platform/math/Triangulate.h"

namespace math {

/// Appends counter-clockwise triangles that fill the loops by the even-odd rule. The loops are laid out as for
/// `Triangulate`. Points and edges closer than `tolerance` touch. The sweep runs along x, and copes best when no edge
/// is at right angles to it.
///
/// Where edges cross, the nearest corner stands in for the crossing. Gives false, with `out` as it was, for loops too
/// tangled for that.
bool TriangulateBySweep(std::span<const double2> corners, std::span<const uint32_t> holeStarts, double tolerance,
                        std::vector<Triangle>& out);

}  // namespace math
