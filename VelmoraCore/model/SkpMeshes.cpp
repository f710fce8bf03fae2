/*
 * Builds triangle meshes from SketchUp faces, one for each front material in a collection.
 * `SUEntitiesToMeshes` sorts the faces by material ID, and `FacesToMesh` lays each group out in
 * one set of arrays: a first pass counts and gives out ranges, a second fills them in parallel.
 * `ToMeshVector` then moves the finished list into plain storage without changing its order, so
 * mesh indices given out earlier still hold.
 */
#include "VelmoraCore/model/SkpMeshes.h"

#include "VelmoraCore/skp/FaceMesh.h"
#include "VelmoraCore/skp/Queries.h"
#include "VelmoraCore/util/Meshes.h"
#include "VelmoraCore/util/ParallelFor.h"

namespace Velmora {
namespace {

constexpr size_t facesPerTask = 4096;

/// A face and the place of its share in the mesh's arrays.
struct Piece {
    // After a face of 4 vertices and 2 triangles, the next piece starts at vertex 4 and triangle
    // 2. The ranges do not overlap, which lets pieces be written at the same time.
    SkpUtil::FaceMesh face;
    unsigned firstVertex;
    unsigned firstTriangle;

    void WriteInto(aiMesh& mesh) const {
        face.ReadPositions(mesh.mVertices + firstVertex);
        face.ReadNormals(mesh.mNormals + firstVertex);
        face.ReadFrontUvs(mesh.mTextureCoords[0] + firstVertex);

        const std::vector<size_t>& indices = face.ReadIndices();
        // A face numbers its vertices from 0, the mesh counts through all faces: index 2 of a face
        // that starts at vertex 4 becomes 6.
        const auto vertex = [&](size_t corner) { return firstVertex + static_cast<unsigned>(indices[corner]); };
        for (size_t i = 0; i < face.TriangleCount(); ++i) {
            SetIndices(mesh.mFaces[firstTriangle + i], std::array{vertex(3 * i), vertex(3 * i + 1), vertex(3 * i + 2)});
        }
    }
};

std::unique_ptr<aiMesh> FacesToMesh(const std::vector<SUFaceRef>& faces) {
    auto mesh = std::make_unique<aiMesh>();
    std::vector<Piece> pieces;
    pieces.reserve(faces.size());
    for (const SUFaceRef face : faces) {
        // The running totals are the new piece's offsets, so they must be read before its own
        // counts are added.
        pieces.push_back({SkpUtil::FaceMesh(face), mesh->mNumVertices, mesh->mNumFaces});
        mesh->mNumVertices += static_cast<unsigned>(pieces.back().face.VertexCount());
        mesh->mNumFaces += static_cast<unsigned>(pieces.back().face.TriangleCount());
    }

    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    const auto write = [&](size_t i) { pieces[i].WriteInto(*mesh); };
    ParallelFor(pieces.size(), write, facesPerTask);
    return mesh;
}

}  // namespace

std::optional<size_t> FindMaterialIndex(const std::map<int, size_t>& materialIdToIndex, int id) {
    const auto entry = materialIdToIndex.find(id);
    return entry == materialIdToIndex.end() ? std::nullopt : std::optional(entry->second);
}

std::vector<TreeNode::MeshInstance> SUEntitiesToMeshes(SUEntitiesRef entities, MeshList& meshes,
                                                       const std::map<int, size_t>& materialIdToIndex) {
    std::map<int, std::vector<SUFaceRef>> facesByMaterial;
    for (const SUFaceRef face : SkpUtil::GetFaces(entities)) {
        facesByMaterial[SkpUtil::GetFrontMaterialID(face, "cannot get instance material")].push_back(face);
    }

    std::vector<TreeNode::MeshInstance> instances;
    for (const auto& [id, faces] : facesByMaterial) {
        // The size before the append is the index that the new mesh is about to get.
        instances.emplace_back(meshes.size(), FindMaterialIndex(materialIdToIndex, id));
        meshes.push_back(FacesToMesh(faces));
    }
    return instances;
}

std::vector<aiMesh> ToMeshVector(MeshList meshes) {
    std::vector<aiMesh> result(meshes.size());
    for (size_t i = 0; i < meshes.size(); ++i) Utils::MoveMesh(*meshes[i], result[i]);
    return result;
}

}  // namespace Velmora
