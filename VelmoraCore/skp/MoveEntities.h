#pragma once

#include <span>

#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora::SkpUtil {

/// Moves the faces, edges, instances, groups and images of `from` into another collection of the same model, but for
/// the instances and groups in `excluded`, which must name whatever holds `to`.
///
/// SketchUp cannot move an entity, so each is rebuilt, without its name and dictionaries, and then erased. One whose
/// copy fails stays where it is; the failure is logged and nothing is thrown.
void moveEntitiesToContext(SUEntitiesRef from, SUEntitiesRef to, std::span<const SUDrawingElementRef> excluded);

}  // namespace Velmora::SkpUtil
