#pragma once

#include "platform/fbx/Node.h"
#include "platform/fbx/Writer.h"

// Each writes the Properties60 of an FBX 6 object as a Properties70 node.
namespace Fbx {

/// All that hold numbers or a text.
void WriteProperties(Writer& writer, const Node& object);

/// Only those that place the model: FBX 6 spells out some seventy more for each, which nothing reads.
void WriteModelProperties(Writer& writer, const Node& model);

/// All, and the colours that early materials have under other names or not at all.
void WriteMaterialProperties(Writer& writer, const Node& material);

}  // namespace Fbx
