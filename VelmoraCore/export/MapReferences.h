#pragma once

#include "VelmoraCore/export/ExportRequest.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// Points the texture and what the render engines' data of a SketchUp material say of `material`'s maps at their
/// copies, for a model whose own materials are kept: a path whose file name is that of a map names that map. Maps that
/// `material` does not know of keep their names.
void RedirectMapReferences(SUMaterialRef target, const Material& material, const ExportRequest& request);

}  // namespace Velmora
