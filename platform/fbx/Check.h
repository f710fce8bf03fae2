#pragma once

#include "platform/fbx/Node.h"

namespace Fbx {

/// How many levels of objects may hang on one another. Assimp spends a kilobyte of stack on each.
inline constexpr size_t maxObjectDepth = 2000;

/// Throws `FormatError` for an FBX 7 document that would crash Assimp or exhaust its memory. Reads no geometry.
void CheckSafeForAssimp(const Node& document);

}  // namespace Fbx
