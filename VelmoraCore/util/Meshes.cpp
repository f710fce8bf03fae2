#include "VelmoraCore/util/Meshes.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

#include "VelmoraCore/util/AssimpSteps.h"
#include "platform/math/Triangulate.h"

namespace Velmora {

void SetIndices(aiFace& face, std::span<const unsigned> indices) {
    if (indices.empty()) return;
    face.mIndices = new unsigned[indices.size()];
    face.mNumIndices = static_cast<unsigned>(indices.size());
    std::ranges::copy(indices, face.mIndices);
}

namespace Utils {
namespace {

// Assimp's ear clipping is quadratic, so polygons with more corners go to our own.
constexpr unsigned maxCornersForAssimp = 32;

/// The triangles of a polygon, in terms of its own `indices`.
template <typename Index>
std::vector<std::array<Index, 3>> TriangulatePolygon(std::span<const Index> indices, auto&& positionOf) {
    if (indices.size() == 3) return {{indices[0], indices[1], indices[2]}};

    std::vector<math::double3> corners(indices.size());
    std::ranges::transform(indices, corners.begin(), positionOf);
    std::vector<math::Triangle> local;
    math::Triangulate(corners, {}, local);

    std::vector<std::array<Index, 3>> triangles;
    triangles.reserve(local.size());
    for (const auto& [a, b, c] : local) triangles.push_back({indices[a], indices[b], indices[c]});
    return triangles;
}

std::vector<std::array<unsigned, 3>> TriangulatePolygon(const aiMesh& mesh, const aiFace& face) {
    return TriangulatePolygon(IndicesOf(face),
                              [&](unsigned index) { return math::double3::From(mesh.mVertices[index]); });
}

aiVector3D* CopyVectors(const aiVector3D* source, unsigned count) {
    if (!source || count == 0) return nullptr;
    auto* copy = new aiVector3D[count];
    std::copy_n(source, count, copy);
    return copy;
}

aiVector3D* GatherVectors(const aiVector3D* source, std::span<const unsigned> indices) {
    if (!source || indices.empty()) return nullptr;
    auto* copy = new aiVector3D[indices.size()];
    std::ranges::transform(indices, copy, [&](unsigned index) { return source[index]; });
    return copy;
}

/// Hands every polygon that Assimp should split to it, with the positions of `mesh`.
std::unique_ptr<aiMesh> SplitWithAssimp(const aiMesh& mesh, std::span<const aiFace* const> polygons) {
    auto subset = std::make_unique<aiMesh>();
    subset->mNumVertices = mesh.mNumVertices;
    subset->mVertices = CopyVectors(mesh.mVertices, mesh.mNumVertices);
    subset->mFaces = new aiFace[polygons.size()];
    for (const aiFace* polygon : polygons) SetIndices(subset->mFaces[subset->mNumFaces++], IndicesOf(*polygon));
    return AssimpSteps::Triangulate(std::move(subset));
}

}  // namespace

std::vector<aiFace> triangulateAiFace(const aiMesh* mesh, const aiFace& face) {
    const auto triangles = TriangulatePolygon(*mesh, face);
    std::vector<aiFace> faces(triangles.size());
    for (size_t i = 0; i < faces.size(); ++i) SetIndices(faces[i], triangles[i]);
    return faces;
}

std::vector<std::array<size_t, 3>> triangulateFace(const std::vector<math::double3>& vertices,
                                                   const std::vector<size_t>& indices) {
    return TriangulatePolygon(std::span(indices), [&](size_t index) { return vertices.at(index); });
}

void CopyMesh(const aiMesh& source, aiMesh& target) {
    target.mNumVertices = source.mNumVertices;
    target.mVertices = CopyVectors(source.mVertices, source.mNumVertices);
    target.mNormals = CopyVectors(source.mNormals, source.mNumVertices);
    target.mTextureCoords[0] = CopyVectors(source.mTextureCoords[0], source.mNumVertices);
    target.mFaces = new aiFace[source.mNumFaces];
    for (const aiFace& face : FacesOf(source)) SetIndices(target.mFaces[target.mNumFaces++], IndicesOf(face));
    target.mPrimitiveTypes = source.mPrimitiveTypes;
    target.mMaterialIndex = source.mMaterialIndex;
}

void MoveMesh(aiMesh& source, aiMesh& target) {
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
        std::iota(copy.mIndices, copy.mIndices + copy.mNumIndices, static_cast<unsigned>(vertexOfCorner.size()));
        vertexOfCorner.insert(vertexOfCorner.end(), face.mIndices, face.mIndices + face.mNumIndices);
    }
    unshared->mNumVertices = static_cast<unsigned>(vertexOfCorner.size());
    unshared->mVertices = GatherVectors(source.mVertices, vertexOfCorner);

    MoveMesh(*AssimpSteps::GenerateNormals(std::move(unshared), smoothAngle), target);
    target.mTextureCoords[0] = GatherVectors(source.mTextureCoords[0], vertexOfCorner);
    target.mPrimitiveTypes = source.mPrimitiveTypes;
    target.mMaterialIndex = source.mMaterialIndex;
}

std::vector<uint32_t> TriangleIndices(const aiMesh& mesh) {
    std::vector<uint32_t> indices;
    indices.reserve(size_t{3} * mesh.mNumFaces);
    const auto append = [&](std::span<const unsigned> triangle) {
        for (const unsigned index : triangle) indices.push_back(index);
    };

    std::vector<const aiFace*> polygons;
    for (const aiFace& face : FacesOf(mesh)) {
        if (face.mNumIndices == 3) {
            append(IndicesOf(face));
        } else if (face.mNumIndices > maxCornersForAssimp) {
            std::ranges::for_each(TriangulatePolygon(mesh, face), append);
        } else if (face.mNumIndices > 3) {
            polygons.push_back(&face);
        }
    }
    if (!polygons.empty()) {
        const auto split = SplitWithAssimp(mesh, polygons);
        for (const aiFace& triangle : FacesOf(*split)) append(IndicesOf(triangle));
    }
    return indices;
}

void CopySceneMaterials(const aiScene& source, aiScene& target) {
    target.mMaterials = new aiMaterial*[source.mNumMaterials];
    for (const aiMaterial* material : std::span(source.mMaterials, source.mNumMaterials)) {
        aiMaterial* copy = target.mMaterials[target.mNumMaterials] = new aiMaterial;
        ++target.mNumMaterials;
        aiMaterial::CopyPropertyList(copy, material);
    }
}

}  // namespace Utils
}  // namespace Velmora
