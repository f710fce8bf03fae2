#pragma once

#include <assimp/mesh.h>

#include "platform/cruncher/Object.h"

namespace Velmora {

/// The mesh as triangles, with its first texture coordinates.
mootools::C3DExtObject FromAssimp(const aiMesh& mesh, bool withNormals);

/// Fills a new mesh with triangles that share no vertex.
void ToAssimp(const mootools::C3DGeomObject& object, aiMesh& mesh);

}  // namespace Velmora
