#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Vector.h"

namespace math {

using Triangle = std::array<uint32_t, 3>;

/// Appends to `out` triangles that cover exactly the polygon and keep the winding of its outer loop.
///
/// `corners` holds the outer loop followed by the holes, and `holeStarts` the index of each hole's first corner, in
/// ascending order. Holes may wind either way, and may touch each other or the outline. The triangles index `corners`.
///
/// A convex polygon gives the fan (0, k, k + 1), and allocates nothing, unless straight or repeated corners would put
/// triangles without area into it. Any other takes O(n log n). A bent polygon is projected along its Newell normal.
/// A loop that crosses itself, has no area or is not finite gives an approximation; fewer than three corners give none.
void Triangulate(std::span<const double3> corners, std::span<const uint32_t> holeStarts, std::vector<Triangle>& out);

}  // namespace math
