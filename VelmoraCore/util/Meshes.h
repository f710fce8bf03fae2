#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <assimp/scene.h>

#include "platform/math/Vector.h"

namespace Velmora {

inline std::span<const aiFace> FacesOf(const aiMesh& mesh) {
    return {mesh.mFaces, mesh.mNumFaces};
}

inline std::span<const unsigned> IndicesOf(const aiFace& face) {
    return {face.mIndices, face.mNumIndices};
}

/// Gives a face that has no indices yet a copy of these.
void SetIndices(aiFace& face, std::span<const unsigned> indices);

namespace Utils {

/// Triangles that cover exactly the face and keep its winding; for a convex face the fan from its first corner.
std::vector<aiFace> triangulateAiFace(const aiMesh* mesh, const aiFace& face);

/// The same for a list of points. An index beyond it throws `std::out_of_range`.
std::vector<std::array<size_t, 3>> triangulateFace(const std::vector<math::double3>& vertices,
                                                   const std::vector<size_t>& indices);

/// Fills a new mesh with the positions, faces, normals, first texture coordinates, primitive types and material.
void CopyMesh(const aiMesh& source, aiMesh& target);

/// `CopyMesh` for a source that is not needed afterwards, at no cost.
void MoveMesh(aiMesh& source, aiMesh& target);

/// `CopyMesh` with normals made anew by Assimp, smoothed between faces that meet at up to `smoothAngle` degrees.
/// The copy has a vertex for each corner, since a shared one could not hold both normals of a sharp edge.
void CopyMeshWithNewNormals(const aiMesh& source, aiMesh& target, float smoothAngle);

/// The mesh's faces as triangles, three vertex indices each, in the order of the faces. Each polygon is split as by
/// `triangulateAiFace`, and a face of fewer than three corners is left out. Any thread may call this.
std::vector<uint32_t> TriangleIndices(const aiMesh& mesh);

/// Gives a scene without materials copies of the source's.
void CopySceneMaterials(const aiScene& source, aiScene& target);

}  // namespace Utils
}  // namespace Velmora
