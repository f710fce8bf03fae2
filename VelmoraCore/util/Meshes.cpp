/*
 * Copies, moves and triangulates Assimp meshes. The triangulating functions share one splitter for
 * polygons, so that they agree on the result. The copying functions fill the raw arrays that
 * aiMesh and aiScene delete in their destructors, so the arrays come from new[] and a target must
 * start out empty. New normals are made on a temporary mesh with one vertex per corner, whose
 * arrays then move to the target.
 */
#include "VelmoraCore/util/Meshes.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

#include "VelmoraCore/util/AssimpSteps.h"
#include "platform/math/Triangulate.h"

namespace Velmora {

void SetIndices(aiFace& face, std::span<const unsigned> indices) {
    // The face keeps its null pointer and zero count. Old indices are not deleted here, so a face
    // that has some would leak them.
    if (indices.empty()) return;
    face.mIndices = new unsigned[indices.size()];
    face.mNumIndices = static_cast<unsigned>(indices.size());
    std::ranges::copy(indices, face.mIndices);
}

namespace Utils {
namespace {

/// Splits polygons with the triangulator that the export uses. Its lists are kept from polygon to polygon, so that
/// they allocate only while they grow.
class PolygonSplitter {
public:
    /// Hands `append` the triangles of a polygon in terms of its own `indices`; a triangle stays as it is.
    template <typename Index>
    void Split(std::span<const Index> indices, auto&& positionOf, auto&& append) {
        if (indices.size() == 3) return append(std::array{indices[0], indices[1], indices[2]});

        corners.resize(indices.size());
        std::ranges::transform(indices, corners.begin(), positionOf);
        // Drops the last polygon's triangles but keeps their memory for this one.
        local.clear();
        math::Triangulate(corners, {}, local);
        // Triangulate counts corners from 0 within the polygon, so its answer is mapped back: for
        // the indices 7, 4, 9, 2 the local triangle 0, 2, 3 becomes 7, 9, 2.
        for (const auto& [a, b, c] : local) append(std::array{indices[a], indices[b], indices[c]});
    }

    void Split(const aiMesh& mesh, const aiFace& face, auto&& append) {
        const auto positionOf = [&](unsigned index) { return math::double3::From(mesh.mVertices[index]); };
        Split(IndicesOf(face), positionOf, append);
    }

private:
    // Positions of the current polygon's corners, in the order of its indices.
    std::vector<math::double3> corners;
    std::vector<math::Triangle> local;
};

aiVector3D* CopyVectors(const aiVector3D* source, unsigned count) {
    // An absent channel stays null, which is how Assimp tells that a mesh has no normals or
    // texture coordinates.
    if (!source || count == 0) return nullptr;
    auto* copy = new aiVector3D[count];
    std::copy_n(source, count, copy);
    return copy;
}

// Result i is the source vector at indices[i], so a vector is repeated for each corner that uses
// it.
aiVector3D* GatherVectors(const aiVector3D* source, std::span<const unsigned> indices) {
    if (!source || indices.empty()) return nullptr;
    auto* copy = new aiVector3D[indices.size()];
    std::ranges::transform(indices, copy, [&](unsigned index) { return source[index]; });
    return copy;
}

}  // namespace

std::vector<aiFace> triangulateAiFace(const aiMesh* mesh, const aiFace& face) {
    std::vector<aiFace> faces;
    PolygonSplitter().Split(*mesh, face, [&](const auto& triangle) { SetIndices(faces.emplace_back(), triangle); });
    return faces;
}

std::vector<std::array<size_t, 3>> triangulateFace(const std::vector<math::double3>& vertices,
                                                   const std::vector<size_t>& indices) {
    std::vector<std::array<size_t, 3>> triangles;
    const auto positionOf = [&](size_t index) { return vertices.at(index); };
    PolygonSplitter().Split(std::span(indices), positionOf,
                            [&](const auto& triangle) { triangles.push_back(triangle); });
    return triangles;
}

void CopyMesh(const aiMesh& source, aiMesh& target) {
    target.mNumVertices = source.mNumVertices;
    target.mVertices = CopyVectors(source.mVertices, source.mNumVertices);
    target.mNormals = CopyVectors(source.mNormals, source.mNumVertices);
    target.mTextureCoords[0] = CopyVectors(source.mTextureCoords[0], source.mNumVertices);
    target.mFaces = new aiFace[source.mNumFaces];
    // The target's face count doubles as the write position, so it has to be zero at the start.
    for (const aiFace& face : FacesOf(source)) SetIndices(target.mFaces[target.mNumFaces++], IndicesOf(face));
    target.mPrimitiveTypes = source.mPrimitiveTypes;
    target.mMaterialIndex = source.mMaterialIndex;
}

void MoveMesh(aiMesh& source, aiMesh& target) {
    // Swapping leaves the source with whatever the target held, and the source's destructor frees
    // that. No array ever has two owners.
    std::swap(target.mNumVertices, source.mNumVertices);
    std::swap(target.mVertices, source.mVertices);
    std::swap(target.mNormals, source.mNormals);
    std::swap(target.mTextureCoords[0], source.mTextureCoords[0]);
    std::swap(target.mNumFaces, source.mNumFaces);
    std::swap(target.mFaces, source.mFaces);
    target.mPrimitiveTypes = source.mPrimitiveTypes;
    target.mMaterialIndex = source.mMaterialIndex;
}

void CopyMeshWithNewNormals(const aiMesh& source, aiMesh& target, float smoothAngle) {
    if (source.mNumFaces == 0) return CopyMesh(source, target);

    auto unshared = std::make_unique<aiMesh>();
    std::vector<unsigned> vertexOfCorner;
    unshared->mFaces = new aiFace[source.mNumFaces];
    for (const aiFace& face : FacesOf(source)) {
        aiFace& copy = unshared->mFaces[unshared->mNumFaces++];
        SetIndices(copy, IndicesOf(face));
        // Corners are numbered on across the faces, from the count before this face is added, so
        // the insertion must come after. Faces 0, 1, 2 and 0, 2, 3 become 0, 1, 2 and 3, 4, 5,
        // while vertexOfCorner holds 0, 1, 2, 0, 2, 3.
        std::iota(copy.mIndices, copy.mIndices + copy.mNumIndices, static_cast<unsigned>(vertexOfCorner.size()));
        vertexOfCorner.insert(vertexOfCorner.end(), face.mIndices, face.mIndices + face.mNumIndices);
    }
    unshared->mNumVertices = static_cast<unsigned>(vertexOfCorner.size());
    unshared->mVertices = GatherVectors(source.mVertices, vertexOfCorner);

    MoveMesh(*AssimpSteps::GenerateNormals(std::move(unshared), smoothAngle), target);
    // The temporary mesh had no texture coordinates, so they are gathered here by corner. This
    // relies on the normals step keeping the number and order of the vertices.
    target.mTextureCoords[0] = GatherVectors(source.mTextureCoords[0], vertexOfCorner);
    // Replaces what MoveMesh took from the temporary mesh, which was never given the source's
    // types or material.
    target.mPrimitiveTypes = source.mPrimitiveTypes;
    target.mMaterialIndex = source.mMaterialIndex;
}

std::vector<uint32_t> TriangleIndices(const aiMesh& mesh) {
    const auto triangleCount = [](size_t sum, const aiFace& face) {
        // A polygon of n corners makes n - 2 triangles. The test keeps the unsigned subtraction
        // from wrapping for 0 or 1 corners. Faces of 2, 3 and 5 corners count 0 + 1 + 3 = 4
        // triangles, so 12 indices are reserved.
        return sum + (face.mNumIndices < 3 ? 0 : face.mNumIndices - 2);
    };
    std::vector<uint32_t> indices;
    indices.reserve(3 * std::accumulate(mesh.mFaces, mesh.mFaces + mesh.mNumFaces, size_t{0}, triangleCount));
    const auto append = [&](const auto& triangle) { indices.insert(indices.end(), triangle.begin(), triangle.end()); };

    // Local to the call, since its lists change with each polygon and could not be shared between
    // threads.
    PolygonSplitter splitter;
    for (const aiFace& face : FacesOf(mesh)) {
        if (face.mNumIndices == 3) {
            append(IndicesOf(face));
        } else if (face.mNumIndices > 3) {
            splitter.Split(mesh, face, append);
        }
    }
    return indices;
}

void CopySceneMaterials(const aiScene& source, aiScene& target) {
    target.mMaterials = new aiMaterial*[source.mNumMaterials];
    for (const aiMaterial* material : std::span(source.mMaterials, source.mNumMaterials)) {
        aiMaterial* copy = target.mMaterials[target.mNumMaterials] = new aiMaterial;
        // Counted as soon as it is stored, so that the scene's destructor frees the materials made
        // so far if a later allocation throws.
        ++target.mNumMaterials;
        aiMaterial::CopyPropertyList(copy, material);
    }
}

}  // namespace Utils
}  // namespace Velmora
