/*
 * Packs meshes into flat byte arrays and passes them to JavaScript as Node buffers.
 * FillMeshBuffers does the copying in parallel and uses no V8, so it can run away from the
 * JavaScript thread. MeshesToJSArray must run on that thread, where it gives up each array to a
 * buffer. From then on the array lives until Node calls FreeMeshBuffer for it.
 */
#include "VelmoraNodeAddon/converters/MeshBuffers.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "VelmoraCore/util/Meshes.h"
#include "VelmoraCore/util/ParallelFor.h"
#include "VelmoraNodeAddon/QuietLog.h"

namespace Velmora::Addon {
namespace {

// A vector or a triangle takes 12 bytes and a texture coordinate 8. Packing and handing over use
// the same constants, which keeps the sizes in step.
constexpr size_t vectorBytes = 3 * sizeof(float);
constexpr size_t texcoordBytes = 2 * sizeof(float);
constexpr size_t triangleBytes = 3 * sizeof(uint32_t);
// Pack copies raw bytes out of assimp's structures, so a build of assimp with double precision has
// to fail here.
static_assert(sizeof(aiVector3D) == vectorBytes && sizeof(*aiFace::mIndices) == sizeof(uint32_t));

// Tells the two kinds of buffer apart in the log.
void* const floatsHint = nullptr;
// Only the address counts; it is never dereferenced.
void* const indicesHint = reinterpret_cast<void*>(1);

/// Packs the first `itemBytes` at the address that `itemAt` gives for each of `count` items.
template <size_t itemBytes, typename ItemAt>
std::unique_ptr<char[]> Pack(const char* what, size_t count, ItemAt itemAt) {
    // The memory starts uninitialized because the loop writes every byte. A count of zero still
    // gives a non-null array, which becomes an empty buffer and not a missing key.
    auto buffer = std::make_unique_for_overwrite<char[]>(count * itemBytes);
    for (size_t i = 0; i < count; ++i) std::memcpy(&buffer[i * itemBytes], itemAt(i), itemBytes);
    LogQuietly(spdlog::level::debug, "Created {} buffer {:p} ...", what, fmt::ptr(buffer.get()));
    return buffer;
}

void FillIndices(const aiMesh& mesh, RawMeshBuffers& buffers) {
    // One face that is not a triangle sends the whole mesh through TriangleIndices. A mesh without
    // faces passes this test and gets an empty index array.
    if (std::ranges::all_of(FacesOf(mesh), [](const aiFace& face) { return face.mNumIndices == 3; })) {
        buffers.faceCount = mesh.mNumFaces;
        buffers.indices =
            Pack<triangleBytes>("indices", buffers.faceCount, [&](size_t i) { return mesh.mFaces[i].mIndices; });
    } else {
        const std::vector<uint32_t> corners = Utils::TriangleIndices(mesh);
        // Six corners make two triangles, the second of which starts at corners[3].
        buffers.faceCount = corners.size() / 3;
        buffers.indices = Pack<triangleBytes>("indices", buffers.faceCount, [&](size_t i) { return &corners[3 * i]; });
    }
}

void FillMeshBuffer(const aiMesh& mesh, RawMeshBuffers& buffers) {
    const size_t count = buffers.vertexCount = mesh.mNumVertices;
    buffers.vertices = Pack<vectorBytes>("vertex", count, [&](size_t i) { return &mesh.mVertices[i]; });
    if (mesh.HasNormals()) {
        buffers.normals = Pack<vectorBytes>("normals", count, [&](size_t i) { return &mesh.mNormals[i]; });
    }
    if (mesh.HasTextureCoords(0)) {
        // Assimp keeps three floats for each texture coordinate; the first 8 of those 12 bytes, u
        // and v, are copied.
        buffers.texcoords = Pack<texcoordBytes>("UV", count, [&](size_t i) { return &mesh.mTextureCoords[0][i]; });
    }
    FillIndices(mesh, buffers);
}

template <typename MeshAt>
std::vector<RawMeshBuffers> FillInParallel(size_t count, MeshAt meshAt) {
    // The records exist before the work starts and each task writes only its own, so no lock is
    // needed and the order of the meshes is kept.
    std::vector<RawMeshBuffers> buffers(count);
    ParallelFor(count, [&](size_t i) { FillMeshBuffer(*meshAt(i), buffers[i]); });
    return buffers;
}

void FreeMeshBuffer(char* data, void* hint) {
    LogQuietly(spdlog::level::debug, "Freeing a mesh buffer {:p} (type = {:p})...", fmt::ptr(data), hint);
    // Pairs with the array form of new behind make_unique_for_overwrite.
    delete[] data;
    LogQuietly(spdlog::level::debug, "Mesh buffer freed");
}

JsObject MeshToJSObject(RawMeshBuffers& buffers) {
    // Handles made for one mesh are dropped on return, so they do not pile up over a large model;
    // Escape keeps the mesh object.
    Nan::EscapableHandleScope scope;
    const JsObject mesh = NewObject();
    const auto handOver = [&](std::string_view key, std::unique_ptr<char[]>& array, size_t bytes, void* hint) {
        // Normals or texture coordinates that the mesh lacks leave their key out.
        if (!array) return;
        // Node frees the array even when it fails to make the buffer. NAN's wrapper would abort for a large one.
        const auto buffer = node::Buffer::New(v8::Isolate::GetCurrent(), array.release(), bytes, FreeMeshBuffer, hint);
        SetProperty(mesh, key, Checked(buffer));
    };
    // Four vertices give 48 bytes of positions and 32 of texture coordinates, and two triangles
    // give 24 bytes of indices.
    handOver("vertices", buffers.vertices, buffers.vertexCount * vectorBytes, floatsHint);
    handOver("normals", buffers.normals, buffers.vertexCount * vectorBytes, floatsHint);
    handOver("texcoords", buffers.texcoords, buffers.vertexCount * texcoordBytes, floatsHint);
    handOver("indices", buffers.indices, buffers.faceCount * triangleBytes, indicesHint);
    return scope.Escape(mesh);
}

}  // namespace

std::vector<RawMeshBuffers> FillMeshBuffers(const Model& model) {
    return FillInParallel(model.GetMeshCount(), [&](size_t i) { return model.GetMesh(i); });
}

std::vector<RawMeshBuffers> FillMeshBuffers(const std::vector<aiMesh>& meshes) {
    return FillInParallel(meshes.size(), [&](size_t i) { return &meshes[i]; });
}

JsArray MeshesToJSArray(std::vector<RawMeshBuffers> meshes) {
    return NewArray(meshes, MeshToJSObject);
}

}  // namespace Velmora::Addon
