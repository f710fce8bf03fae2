#include "VelmoraCore/export/TheaMesh.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "VelmoraCore/util/Meshes.h"

namespace Velmora {
namespace {

constexpr uint32_t magic = 0x54524D02;  // 0x02, "MRT"
constexpr uint32_t textureChannels = 1;

/// A file of little-endian 32-bit words.
class WordFile {
public:
    explicit WordFile(BrennickUtil::AtomicFile& file) : file(file) {}

    void Put(uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) buffer.push_back(static_cast<char>(word >> shift));
        if (buffer.size() >= bufferSize) Flush();
    }

    /// Assimp marks the normals of degenerate faces with NaN, which a renderer would spread over the picture.
    void Put(float number) { Put(std::bit_cast<uint32_t>(std::isfinite(number) ? number : 0.0f)); }

    /// Writes the count of a list that a mesh may lack, and gives the list.
    std::span<const aiVector3D> PutCount(const aiVector3D* list, uint32_t count) {
        if (!list) count = 0;
        Put(count);
        return {list, count};
    }

    void Close() {
        Flush();
        file.Close();
    }

private:
    static constexpr size_t bufferSize = 1 << 16;

    void Flush() {
        file.Write(buffer);
        buffer.clear();
    }

    BrennickUtil::AtomicFile& file;
    std::string buffer;
};

}  // namespace

void WriteTheaMesh(const aiMesh& mesh, BrennickUtil::AtomicFile& target) {
    WordFile file(target);
    file.Put(magic);
    for (const aiVector3D* list : {mesh.mVertices, mesh.mNormals}) {
        for (const aiVector3D& v : file.PutCount(list, mesh.mNumVertices)) {
            for (const float coordinate : {v.x, v.y, v.z}) file.Put(coordinate);
        }
    }

    const std::vector<uint32_t> indices = Utils::TriangleIndices(mesh);
    file.Put(static_cast<uint32_t>(indices.size() / 3));
    for (const uint32_t index : indices) file.Put(index);

    file.Put(textureChannels);
    for (const aiVector3D& uv : file.PutCount(mesh.mTextureCoords[0], mesh.mNumVertices)) {
        file.Put(uv.x);
        file.Put(1 - uv.y);
    }
    file.Close();
}

}  // namespace Velmora
