#pragma once

#include "platform/fbx/Node.h"

namespace Fbx {

/// How many levels of objects may hang on one another. Assimp spends over 1 kB of a thread's 8 MB stack on each.
inline constexpr size_t maxObjectDepth = 4000;

/// Throws `FormatError` for an FBX 7 document that would crash or hang Assimp. Decodes no geometry.
void CheckSafeForAssimp(const Node& document);

/// The part of it that refuses objects that are nested too deeply, in a circle, or by the billion.
void CheckConnections(const Node& document);

}  // namespace Fbx
