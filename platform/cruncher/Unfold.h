#pragma once

#include "platform/cruncher/Surface.h"

namespace mootools {

/// meshoptimizer leaves some triangles without area, on edge or upside down, which show as specks and stray lines.
/// This mends them by turning their longest edge, and drops those without area that it cannot mend. Borders and seams
/// stay.
void Unfold(const Surface& surface, Indices& indices);

}  // namespace mootools
