#pragma once

#include <assimp/scene.h>

namespace Velmora {

/// Describes the metadata, meshes, materials, textures and nodes of a scene in the log.
void logModelInfo(const aiScene& scene);

}  // namespace Velmora
