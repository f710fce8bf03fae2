#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "VelmoraCore/model/Model.h"
#include "VelmoraNodeAddon/JsValues.h"

namespace Velmora::Addon {

/// A mesh as flat arrays of triangles, for the host to draw. It owns them until they pass to JavaScript.
struct RawMeshBuffers {
    size_t vertexCount = 0;
    std::unique_ptr<char[]> vertices;   ///< Three floats a vertex.
    std::unique_ptr<char[]> normals;    ///< Three floats a vertex, or null.
    std::unique_ptr<char[]> texcoords;  ///< Two floats a vertex, or null.
    size_t faceCount = 0;
    std::unique_ptr<char[]> indices;  ///< Three 32-bit indices a triangle.
};

// One record a mesh, filled in parallel. Any thread may call these.
std::vector<RawMeshBuffers> FillMeshBuffers(const Model& model);
std::vector<RawMeshBuffers> FillMeshBuffers(const std::vector<aiMesh>& meshes);

/// Hands the arrays to JavaScript without copying them.
JsArray MeshesToJSArray(std::vector<RawMeshBuffers> meshes);

}  // namespace Velmora::Addon
