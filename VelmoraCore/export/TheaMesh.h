#pragma once

#include <assimp/mesh.h>

#include "apputil/AtomicFile.h"

namespace Velmora {

/// Writes the mesh, as triangles, in Thea's binary format, and closes the file.
/// Throws `boost::filesystem::filesystem_error`.
void WriteTheaMesh(const aiMesh& mesh, BrennickUtil::AtomicFile& target);

}  // namespace Velmora
