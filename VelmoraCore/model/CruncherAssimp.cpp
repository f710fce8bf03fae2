/*
 * Converts meshes between Assimp and the cruncher's objects. On the way in, points, texture
 * coordinates and normals keep the mesh's vertex order and share one list of triangles. On the way
 * out each channel may have its own indices, so every corner becomes a vertex of its own, which
 * lets a single index serve them all.
 */
#include "VelmoraCore/model/CruncherAssimp.h"

#include "VelmoraCore/util/Meshes.h"

namespace Velmora {
namespace {

std::vector<math::float3> ToList(const aiVector3D* vectors, size_t count) {
    std::vector<math::float3> list(count);
    std::transform(vectors, vectors + count, list.begin(), math::float3::From<aiVector3D>);
    return list;
}

// Three indices in a row make a face, so their order, and with it the winding, is kept.
template <typename Face>
std::vector<Face> ToFaces(const std::vector<uint32_t>& indices) {
    std::vector<Face> faces(indices.size() / 3);
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i].SetTriangle(indices[3 * i], indices[3 * i + 1], indices[3 * i + 2]);
    return faces;
}

/// An array for a mesh to own.
template <typename Face>
aiVector3D* ValuesByCorner(const std::vector<math::float3>& values, const std::vector<Face>& faces) {
    auto* const array = new aiVector3D[3 * faces.size()];
    // Value `i` belongs to corner `i % 3` of face `i / 3`: number 7 is corner 1 of face 2.
    for (size_t i = 0; i < 3 * faces.size(); ++i) {
        const auto& [x, y, z] = values[faces[i / 3][i % 3]];
        array[i] = {x, y, z};
    }
    return array;
}

}  // namespace

mootools::C3DExtObject FromAssimp(const aiMesh& mesh, bool withNormals) {
    const std::vector<uint32_t> indices = Utils::TriangleIndices(mesh);
    // `values` must hold one entry for each vertex of the mesh, as the triangles index it like the
    // points.
    const auto channel = [&](const aiVector3D* values) {
        return mootools::CChannel{ToList(values, mesh.mNumVertices), ToFaces<mootools::CFace>(indices)};
    };

    mootools::C3DExtObject object;
    object.SetPointList(ToList(mesh.mVertices, mesh.mNumVertices));
    object.SetFaceList(ToFaces<mootools::C3DFace>(indices));
    if (mesh.HasTextureCoords(0)) object.AddChannel(mootools::CUVWChannel{channel(mesh.mTextureCoords[0])});
    if (withNormals && mesh.HasNormals()) object.AddChannel(mootools::CSpecNormalChannel{channel(mesh.mNormals)});
    return object;
}

// The mesh must be empty: its pointers are overwritten without being freed. It owns the new arrays
// afterwards.
void ToAssimp(const mootools::C3DGeomObject& object, aiMesh& mesh) {
    mesh.mNumVertices = 3 * object.GetFaceNbr();
    mesh.mVertices = ValuesByCorner(object.GetPointList(), object.GetFaceList());
    if (const auto& uvws = object.GetUVWChannel()) mesh.mTextureCoords[0] = ValuesByCorner(uvws->values, uvws->faces);
    if (const auto& normals = object.GetPointNormalChannel()) {
        mesh.mNormals = ValuesByCorner(normals->values, normals->faces);
    }

    mesh.mFaces = new aiFace[object.GetFaceNbr()];
    mesh.mNumFaces = object.GetFaceNbr();
    // Matches the order of `ValuesByCorner`: two faces give six vertices, used as 0, 1, 2 and 3,
    // 4, 5.
    for (unsigned i = 0; i < mesh.mNumFaces; ++i) SetIndices(mesh.mFaces[i], std::array{3 * i, 3 * i + 1, 3 * i + 2});
}

}  // namespace Velmora
