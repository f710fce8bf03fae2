#pragma once

#include <assimp/mesh.h>

#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// Fills an empty input with the mesh, enlarged by `scaleFactor` and painted on both sides with `material`, which may
/// be invalid. Edges are soft where the normals show a curved surface. A face that fails is logged and left out.
void AiMeshToGeomInput(SUGeometryInputRef input, const aiMesh& mesh, int scaleFactor, SUMaterialRef material);

}  // namespace Velmora
