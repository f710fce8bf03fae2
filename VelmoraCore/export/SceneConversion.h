#pragma once

#include <span>

#include <assimp/scene.h>

#include "VelmoraCore/export/ExportRequest.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// Builds the scene in `target`: a component for each mesh that is used more than once, a group for each other mesh,
/// and a group around each node that branches below the top of the tree. Meshes index into `materials`.
/// SketchUp failures are logged and passed over; a node that names a mesh beyond the scene's throws.
void ConvertAiScene(SUModelRef model, SUEntitiesRef target, const aiScene& scene,
                    std::span<const SUMaterialRef> materials, const ExportRequest& request);

}  // namespace Velmora
