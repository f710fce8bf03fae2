#pragma once

#include <assimp/mesh.h>
#include <boost/filesystem/path.hpp>

namespace Velmora {

/// Writes the mesh, as triangles, in Thea's binary format. Throws `boost::filesystem::filesystem_error`.
void WriteTheaMesh(const aiMesh& mesh, const boost::filesystem::path& path);

}  // namespace Velmora
