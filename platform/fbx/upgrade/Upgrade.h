#pragma once

#include <string>

#include "platform/fbx/Node.h"

namespace Fbx {

/// The bytes of a binary FBX 7.3 file with the models, meshes, materials, textures, media and settings of an FBX 6
/// document. Animation, deformers and curved surfaces are left out. Throws `FormatError`.
std::string Upgrade(const Node& document);

}  // namespace Fbx
