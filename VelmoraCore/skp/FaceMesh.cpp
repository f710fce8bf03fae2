/*
 * Reads the triangulation of one SketchUp face through a mesh helper. The constructor creates the
 * helper and takes both counts, which the Read methods then use to size their requests. These all
 * go through Fetch, and the vectors are narrowed from double to float on their way to the caller's
 * array.
 */
#include "VelmoraCore/skp/FaceMesh.h"

#include <algorithm>

#include "VelmoraCore/skp/Conversions.h"

namespace Velmora::SkpUtil {
namespace {

/// Into a buffer that the thread keeps, since this runs several times for each of millions of faces.
template <typename Item>
const std::vector<Item>& Fetch(SUMeshHelperRef helper, size_t count,
                               SUResult (*fetch)(SUMeshHelperRef, size_t, Item*, size_t*), std::string_view failure) {
    // There is one buffer per thread and Item type, shared by all FaceMesh objects. Positions and
    // UVs both use the SUPoint3D one, so each result has to be consumed before the next fetch.
    thread_local std::vector<Item> items;
    items.resize(count);
    if (count > 0) Require(fetch(helper, count, items.data(), &count), failure);
    return items;
}

constexpr auto narrow = [](const auto& v) {
    return aiVector3D(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
};

}  // namespace

FaceMesh::FaceMesh(SUFaceRef face) {
    Require(SUMeshHelperCreate(helper.Out(), face), "cannot create mesh helper");
    Require(SUMeshHelperGetNumVertices(helper, &vertexCount), "cannot get mesh helper vertex count");
    Require(SUMeshHelperGetNumTriangles(helper, &triangleCount), "cannot get mesh helper triangle count");
}

void FaceMesh::ReadPositions(aiVector3D* positions) const {
    std::ranges::transform(Fetch(helper, vertexCount, SUMeshHelperGetVertices, "cannot get mesh helper vertices"),
                           positions, narrow);
}

void FaceMesh::ReadNormals(aiVector3D* normals) const {
    std::ranges::transform(Fetch(helper, vertexCount, SUMeshHelperGetNormals, "cannot get mesh helper normals"),
                           normals, narrow);
}

void FaceMesh::ReadFrontUvs(aiVector3D* uvs) const {
    std::ranges::transform(
        Fetch(helper, vertexCount, SUMeshHelperGetFrontSTQCoords, "cannot get mesh helper STQ coordinates"), uvs,
        [](const SUPoint3D& stq) {
            // Dividing by the third coordinate turns the homogeneous STQ into plain UV, still in
            // double precision: (2, 4, 2) becomes (1, 2).
            return narrow(SUPoint3D{stq.x / stq.z, stq.y / stq.z, 0});
        });
}

const std::vector<size_t>& FaceMesh::ReadIndices() const {
    // Triangle t takes the entries 3t to 3t + 2, so two triangles give six indices and the second
    // starts at entry 3.
    return Fetch(helper, 3 * triangleCount, SUMeshHelperGetVertexIndices, "cannot get mesh helper vertex indices");
}

int32_t GetFrontMaterialID(SUFaceRef face, std::string_view failure) {
    SUMaterialRef material;
    return IsPresent(Require, SUFaceGetFrontMaterial(face, &material), failure) ? GetMaterialEntityID(material) : 0;
}

}  // namespace Velmora::SkpUtil
