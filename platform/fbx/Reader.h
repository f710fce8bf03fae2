#pragma once

#include <string_view>

#include "platform/fbx/Node.h"

// Reads binary and ASCII documents. It accepts whatever Assimp's reader does, and throws `FormatError` otherwise.
namespace Fbx {

/// The version as files state it: 6100 for 6.1.0. Looks at the start of the file only.
int ReadVersion(std::string_view file);

/// A nameless node with the document's sections as its children. `file` must outlive it.
Node ReadDocument(std::string_view file);

}  // namespace Fbx
