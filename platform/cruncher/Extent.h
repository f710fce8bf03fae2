#pragma once

#include "platform/cruncher/Object.h"

namespace mootools {

/// The longest side of the box around the points; the largest double where that is not finite.
double ExtentOf(const CExtPointList& points);

}  // namespace mootools
