#pragma once

#include <span>

#include "VelmoraCore/export/ExportRequest.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// Whether the placeholder is the model's own geometry, in full or simplified.
bool PlaceholderIsGeometry(const Modifiers& modifiers);

/// Enscape and Thea proxies carry their materials themselves, so a mere stand-in for those needs none.
bool shouldAddMaterialsToModel(const Modifiers& modifiers);

/// Writes the request's first materials into `targets`, of which there may be fewer but not more. Only the base
/// materials that translucent ones need are added to the model; the answer is false when one of those fails.
bool ConvertMaterials(SUModelRef model, std::span<const SUMaterialRef> targets, const ExportRequest& request);

/// Copies the map files beside the output if the options ask for it. A failed copy throws.
void copyMaps(const ExportRequest& request);

}  // namespace Velmora
