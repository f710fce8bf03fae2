// meshoptimizer alone, for the simplifier's times to stand beside: for each triangle count given, every mesh that
// Assimp reads goes down to the share of its triangles that leaves the scene that many, on as many threads as the
// simplifier's optimizer uses. Prints the seconds of each count as JSON; reading the model is not counted.

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <assimp/scene.h>
#include <meshoptimizer.h>

#include "VelmoraCore/model/AssimpSettings.h"

namespace {

constexpr unsigned threadCount = 2;  // The simplifier's optimizer runs on two.

/// Assimp is not asked to triangulate; the loader fans polygons out as this does.
std::vector<unsigned> Triangles(const aiMesh& mesh) {
    std::vector<unsigned> indices;
    for (const aiFace& face : std::span(mesh.mFaces, mesh.mNumFaces)) {
        for (unsigned k = 2; k < face.mNumIndices; ++k) {
            indices.insert(indices.end(), {face.mIndices[0], face.mIndices[k - 1], face.mIndices[k]});
        }
    }
    return indices;
}

/// Seconds to simplify every mesh to `share` of its triangles, with no bound on the error.
double Simplify(const aiScene& scene, const std::vector<std::vector<unsigned>>& meshes, double share) {
    const auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next = 0;
    const auto drain = [&] {
        std::vector<unsigned> result;
        for (size_t i = next++; i < meshes.size(); i = next++) {
            const aiMesh& mesh = *scene.mMeshes[i];
            const std::vector<unsigned>& indices = meshes[i];
            const auto target = std::max<size_t>(1, std::llround(share * double(indices.size() / 3)));
            result.resize(indices.size());
            meshopt_simplify(result.data(), indices.data(), indices.size(), &mesh.mVertices[0].x, mesh.mNumVertices,
                             sizeof(aiVector3D), 3 * target, FLT_MAX, 0, nullptr);
        }
    };
    std::vector<std::jthread> others;
    while (others.size() + 1 < threadCount) others.emplace_back(drain);
    drain();
    others.clear();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Velmora::AssimpSettings;

    Assimp::Importer importer;
    Configure(importer);
    const aiScene* scene = argc > 2 ? importer.ReadFile(argv[1], validationSteps | cleanUpSteps) : nullptr;
    if (!scene) {
        std::fprintf(stderr, "Usage: bench_reference MODEL TRIANGLES...\n%s\n", importer.GetErrorString());
        return EXIT_FAILURE;
    }

    std::vector<std::vector<unsigned>> meshes;
    double triangles = 0;
    for (const aiMesh* mesh : std::span(scene->mMeshes, scene->mNumMeshes)) {
        triangles += double(meshes.emplace_back(Triangles(*mesh)).size() / 3);
    }
    std::string seconds;
    for (int i = 2; i < argc; ++i) {
        seconds += (i > 2 ? ", " : "") + std::to_string(Simplify(*scene, meshes, std::atof(argv[i]) / triangles));
    }
    std::printf("{\"seconds\": [%s]}\n", seconds.c_str());
}
