#pragma once

#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora::SkpUtil {

/// Rebuilds the faces and edges of `from`, with their flags, layers, materials and texture placements, in another
/// collection of the same model. They hang together, so after a failure, which is logged, none has been added.
bool CopyGeometry(SUEntitiesRef from, SUEntitiesRef to);

}  // namespace Velmora::SkpUtil
