#pragma once

#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// Makes the edges between two faces smooth and soft where those lie in one plane (with `smoothCoplanar`) or meet at
/// up to `smoothAngle` degrees, and makes border edges hard. With both off it does nothing. Failures are only logged.
void SmoothCoplanarFaces(SUEntitiesRef entities, bool smoothCoplanar, float smoothAngle);

}  // namespace Velmora
