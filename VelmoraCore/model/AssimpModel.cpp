/*
 * Loads a model file into an Assimp scene and derives from it the materials, the node tree and,
 * for FBX, the unit scale and up axis. Loading first strips faces with fewer than three indices,
 * so the later face counts and the simplifier see polygons only. The loaded scene then serves the
 * export to SketchUp, which may need a second, unsimplified scene for proxies, and the requests
 * for simplified meshes. An unreadable file or a failed simplification is logged, added to the
 * error list and answered with false or null.
 */
#include "VelmoraCore/model/AssimpModel.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

#include "VelmoraCore/export/SkpExporter.h"
#include "VelmoraCore/materials/AssimpMaterials.h"
#include "VelmoraCore/model/AssimpReader.h"
#include "VelmoraCore/model/FbxReader.h"
#include "VelmoraCore/model/IMeshSimplifier.h"
#include "VelmoraCore/model/ModelInfo.h"
#include "VelmoraCore/model/Unexpected.h"
#include "VelmoraCore/session/Import.h"
#include "VelmoraCore/util/ModelFolders.h"
#include "VelmoraCore/util/ParallelFor.h"
#include "VelmoraCore/util/Traverse.h"
#include "apputil/Logger.h"
#include "apputil/Stopwatch.h"
#include "apputil/StringUtil.h"

namespace Velmora {
namespace {

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

// Moves the kept faces to the front of the array in one pass, in their old order. With index
// counts 3, 2, 4 the third face moves to slot 1 and two faces remain.
void RemovePointsAndLinesOfMesh(aiMesh& mesh, size_t meshIndex) {
    Logger::Get()->info("Removing degenerate points and lines from mesh #{}...", meshIndex);
    unsigned kept = 0;
    for (unsigned i = 0; i < mesh.mNumFaces; ++i) {
        aiFace& face = mesh.mFaces[i];
        if (face.mNumIndices < 3) {
            // Assimp's `aiFace` frees its indices in its destructor, which still runs for this
            // array element later. The pointer must be null by then or the memory would be freed
            // twice.
            delete[] std::exchange(face.mIndices, nullptr);
            face.mNumIndices = 0;
            Logger::Get()->info("An element was removed: mesh #{}, face #{}", meshIndex, i);
        } else {
            // Until something is removed, both names mean the same face and the swap changes
            // nothing. After that the slot holds null, which goes to the vacated face, so each
            // index array keeps exactly one owner.
            aiFace& slot = mesh.mFaces[kept++];
            std::swap(slot.mIndices, face.mIndices);
            std::swap(slot.mNumIndices, face.mNumIndices);
        }
    }
    // The array keeps its size, and the faces past the new count are empty. A mesh that loses
    // every face stays in the scene, so the mesh indices held by the nodes remain right.
    mesh.mNumFaces = kept;
}

void removePointsAndLines(const aiScene& scene) {
    // Each task changes only the mesh of its own index, so the tasks need no lock among
    // themselves.
    ParallelFor(scene.mNumMeshes, [&](size_t i) { RemovePointsAndLinesOfMesh(*scene.mMeshes[i], i); });
}

TreeNode convertTree(const aiScene& scene) {
    TreeNode root;
    const auto convert = [&](const aiNode& source, TreeNode* parent) {
        TreeNode& node = parent ? parent->children.emplace_back() : root;
        node.name = BrennickUtil::ToValidUtf8(source.mName.C_Str());
        node.transformation = source.mTransformation;
        // Each entry pairs a mesh index with the material index of that mesh.
        for (const unsigned mesh : std::span(source.mMeshes, source.mNumMeshes)) {
            node.meshes.emplace_back(mesh, scene.mMeshes[mesh]->mMaterialIndex);
        }
        // Descendants are attached through pointers to these children. Reserving the full count
        // before the first is added keeps the vector from moving them while the tree is built.
        node.children.reserve(source.mNumChildren);
        return &node;
    };
    Traverse<TreeNode*>(*scene.mRootNode, convert, nullptr);
    return root;
}

/// The type of this entry differs between versions of Assimp.
std::optional<float> UnitScaleFactor(const aiMetadata& metadata) {
    const std::string key = "UnitScaleFactor";
    // Assimp's `Get` answers false when the stored type is not the one asked for, so each type has
    // its own try.
    if (float value; metadata.Get(key, value)) return value;
    if (double value; metadata.Get(key, value)) return static_cast<float>(value);
    return std::nullopt;
}

void ReadFbxMetadata(const aiMetadata& metadata, Modifiers& modifiers) {
    if (const std::optional<float> scale = UnitScaleFactor(metadata)) {
        modifiers.scale = scale;
        Logger::Get()->info("FBX scale factor = {:f}", *scale);
    }
    // Only 1 (Y) and 2 (Z) are taken over. Any other value, or a missing entry, leaves
    // `modifiers.up` as it was.
    if (int32_t axis; metadata.Get("UpAxis", axis) && (axis == 1 || axis == 2)) {
        modifiers.up = axis == 1 ? Axis::Y : Axis::Z;
        Logger::Get()->info("FBX up = {} ({})", axis == 1 ? 'Y' : 'Z', axis);
    }
}

// A tenth of the faces, kept between 30 and 1000: 100 faces give 30, 5000 give 500 and 50000 give
// 1000. The sum is 64 bits wide so that many large meshes cannot overflow it.
uint32_t FaceSkippingCount(const aiScene& scene) {
    uint64_t faces = 0;
    for (const aiMesh* mesh : std::span(scene.mMeshes, scene.mNumMeshes)) faces += mesh->mNumFaces;
    return static_cast<uint32_t>(std::clamp<uint64_t>(faces / 10, 30, 1000));
}

float ClampLevel(float level) {
    // `std::clamp` would let NaN through, since its comparisons are all false for it, so NaN
    // becomes 0 first. It also differs from the result, so the warning below covers it.
    const float clamped = std::isnan(level) ? 0 : std::clamp(level, 0.f, 1.f);
    if (clamped != level) Logger::Get()->warn("Invalid simplification level {}, will be clamped to {}", level, clamped);
    return clamped;
}

}  // namespace

AssimpModel::~AssimpModel() {
    // Releases the simplifier while the scene is still there, before the members are destroyed.
    simplifier.reset();
}

bool AssimpModel::LoadFile(const fs::path& path) {
    const bool isFbx = import.GetModelExtension() == ".fbx";
    name = BrennickUtil::ToValidUtf8(path.stem().string());
    try {
        scene = isFbx ? ReadFbxScene(path, errors) : ReadScene(path);
    } catch (const UnreadableModel& reason) {
        Logger::Get()->error("Cannot load model: {}", reason.what());
        errors.PushError({ErrorCode::LoadFileImportFailed, reason.what()});
        return false;
    }

    // Has to come before the steps below, so that the logged model info and the face count leave
    // out points and lines.
    removePointsAndLines(*scene);
    const SceneSource source{Utils::LinkChain(path), import.GetModelExtension()};
    materials = convertMaterials(*scene, source, errors);
    root = convertTree(*scene);
    logModelInfo(*scene);
    if (isFbx && scene->mMetaData) ReadFbxMetadata(*scene->mMetaData, modifiers);
    modifiers.proxyPlaceholderFaceSkippingCount = FaceSkippingCount(*scene);
    return true;
}

bool AssimpModel::ExportToSkp(const fs::path& outputPath, const std::vector<Material>& materials,
                              const Options& options, const Modifiers& modifiers,
                              const std::vector<fs::path>& sourceFolders, bool singleMaterial, bool theaModPath) const {
    // `materials` and `modifiers` are the arguments here, not the members filled by `LoadFile`, so
    // the caller's edits are what gets exported.
    const auto outputScene = GenerateOutputAiScene(modifiers, materials, singleMaterial, false);

    // Unless it is simplified, the output scene is the full geometry that the proxies need.
    const auto proxyScene = modifiers.WantsProxy() && ExportsSimplifiedGeometry(modifiers)
                                ? GenerateOutputAiScene(modifiers, materials, singleMaterial, true)
                                : outputScene;

    return SkpExporter(errors).ExportAssimp(*outputScene, proxyScene, materials, options, modifiers, sourceFolders,
                                            outputPath, theaModPath);
}

// Zero before a scene is loaded, which makes `GetMesh` throw for every index rather than follow a
// null scene.
size_t AssimpModel::GetMeshCount() const {
    return scene ? scene->mNumMeshes : 0;
}

const aiMesh* AssimpModel::GetMesh(size_t index) const {
    if (index >= GetMeshCount()) throw std::runtime_error("Cannot get mesh: index out-of-bounds");
    return scene->mMeshes[index];
}

void AssimpModel::WarmUpSimplification(bool preserveUvs, bool preserveNormals) {
    simplifier->WarmUpAssimp(*this, preserveUvs, preserveNormals);
}

std::shared_ptr<std::vector<aiMesh>> AssimpModel::GetSimplifiedMeshes(float level, bool preserveUvs,
                                                                      bool preserveNormals) const {
    // Catches what `SimplifyGeometry` does not handle itself, such as `GetMesh` throwing in its
    // final log loop if there were more meshes in the result than in the model.
    try {
        return SimplifyGeometry(level, preserveUvs, preserveNormals);
    } catch (const std::exception& exception) {
        ReportUnexpected(errors, ErrorCode::SimplifyUnexpected, exception);
        return nullptr;
    }
}

std::shared_ptr<std::vector<aiMesh>> AssimpModel::SimplifyGeometry(float level, bool preserveUvs,
                                                                   bool preserveNormals) const {
    Logger::Get()->info("Simplifying model with level={}, preserve normals={}, preserve UVs={}...", level,
                        preserveNormals, preserveUvs);
    const BrennickUtil::Stopwatch stopwatch;
    // Clamped before the simplifier sees it, so 1.5 is handled as 1 and -0.2 as 0.
    level = ClampLevel(level);

    const auto fail = [this](std::string_view reason) {
        Logger::Get()->error("Cannot simplify model: {}", reason);
        errors.PushError({ErrorCode::SimplifyFailed});
    };
    std::shared_ptr<std::vector<aiMesh>> meshes;
    try {
        meshes = simplifier->GetSimplifiedAssimpGeometry(*this, level, preserveUvs, preserveNormals);
    } catch (const std::exception& exception) {
        fail(exception.what());
        return nullptr;
    }
    // A null result counts as a failure but does not return early: the time is still logged, the
    // loop below is skipped, and null goes back to the caller.
    if (!meshes) fail("no geometry returned");

    Logger::Get()->info("Simplification over ({} ms):", stopwatch.Milliseconds());
    for (size_t i = 0; meshes && i < meshes->size(); ++i) {
        Logger::Get()->info("\tmesh {}: {} -> {} faces", i, GetMesh(i)->mNumFaces, (*meshes)[i].mNumFaces);
    }
    return meshes;
}

}  // namespace Velmora
