/*
 * Turns a model file into an Assimp scene in stages: checks on the raw file chosen by its
 * extension, an import that only validates, a look at the geometry, then the clean-up steps. The
 * importer owns the scene until the last line, so normals can be zeroed in place and an exception
 * on the way frees everything. A rejected file ends as `UnreadableModel`, whether one of the
 * checks refuses it or Assimp returns no scene.
 */
#include "VelmoraCore/model/AssimpReader.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <boost/filesystem/exception.hpp>

#include "VelmoraCore/model/AssimpSettings.h"
#include "VelmoraCore/model/FileChecks.h"
#include "VelmoraCore/util/AssimpLog.h"
#include "VelmoraCore/util/Fbx.h"
#include "VelmoraCore/util/ModelFolders.h"
#include "VelmoraCore/util/Traverse.h"
#include "VelmoraCore/util/UnicodeIOSystem.h"
#include "apputil/Files.h"
#include "apputil/StringUtil.h"

namespace Velmora {
namespace {

bool IsFinite(const aiVector3D& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// Each triple is a column of the upper three rows, the last one being the translation.
bool IsFinite(const aiMatrix4x4& m) {
    return IsFinite({m.a1, m.b1, m.c1}) && IsFinite({m.a2, m.b2, m.c2}) && IsFinite({m.a3, m.b3, m.c3}) &&
           IsFinite({m.a4, m.b4, m.c4});
}

// Needs a root node, which it dereferences. A mesh without vertices passes.
void RequireFiniteGeometry(const aiScene& scene) {
    for (const aiMesh* mesh : std::span(scene.mMeshes, scene.mNumMeshes)) {
        const std::span vertices(mesh->mVertices, mesh->mNumVertices);
        if (!std::ranges::all_of(vertices, [](const aiVector3D& vertex) { return IsFinite(vertex); })) {
            throw UnreadableModel("A vertex coordinate is not a finite number");
        }
    }
    Traverse(*scene.mRootNode, [](const aiNode& node) {
        if (!IsFinite(node.mTransformation)) throw UnreadableModel("A node transformation is not finite");
    });
}

/// Some writers store the normal of a degenerate face as NaN. Zero stands for "no normal" further on.
void ClearNonFiniteNormals(const aiScene& scene) {
    for (const aiMesh* mesh : std::span(scene.mMeshes, scene.mNumMeshes)) {
        if (!mesh->mNormals) continue;
        for (aiVector3D& normal : std::span(mesh->mNormals, mesh->mNumVertices)) {
            if (!IsFinite(normal)) normal = {0, 0, 0};
        }
    }
}

/// Assimp skips the geometry of a Collada file that it cannot resolve, and makes up a mesh of bones if none is left.
void RequirePlacedGeometry(const aiScene& scene, const boost::filesystem::path& path) {
    // The file is read again only if Assimp flags the scene as incomplete. One that never places
    // geometry passes, because nothing was lost.
    if (!(scene.mFlags & AI_SCENE_FLAGS_INCOMPLETE)) return;
    if (BrennickUtil::ReadFile(path).find("<instance_geometry") != std::string::npos) {
        throw UnreadableModel("None of the file's geometry can be read");
    }
}

// The handler covers the whole body, so a file system error from a check also becomes
// `UnreadableModel`. One thrown by a check itself is no `filesystem_error` and passes through
// unchanged. Other extensions, such as .obj, get no check here.
void CheckFile(const boost::filesystem::path& path) try {
    const std::string extension = BrennickUtil::ToLowerCase(path.extension().string());
    if (extension == ".3ds") Check3ds(BrennickUtil::ReadFile(path));
    if (extension == ".dae") CheckCollada(BrennickUtil::ReadFile(path));
    if (extension == ".stl") CheckStl(BrennickUtil::ReadFile(path));
    if (extension == ".fbx") {
        if (const std::optional<std::string> fault = Utils::FindFBXFault(path)) throw UnreadableModel(*fault);
    }
} catch (const boost::filesystem::filesystem_error& failure) {
    throw UnreadableModel(failure.what());
}

}  // namespace

ScenePtr ReadScene(const boost::filesystem::path& path) {
    CheckFile(path);

    AssimpLog::Attach();
    Assimp::Importer importer;
    AssimpSettings::Configure(importer);
    // The importer takes ownership of the handler and deletes it.
    importer.SetIOHandler(new UnicodeIOSystem(Utils::ModelFolders(Utils::LinkChain(path))));

    // The check comes before the clean-up, which sorts the vertices and goes astray on NaN.
    const aiScene* scene = importer.ReadFile(path.string(), AssimpSettings::validationSteps);
    if (scene) {
        RequirePlacedGeometry(*scene, path);
        RequireFiniteGeometry(*scene);
        ClearNonFiniteNormals(*scene);
        scene = importer.ApplyPostProcessing(AssimpSettings::cleanUpSteps);
    }
    // Catches both a failed import and a failed clean-up, since `ApplyPostProcessing` also returns
    // null on failure.
    if (!scene) throw UnreadableModel(BrennickUtil::ToValidUtf8(importer.GetErrorString()));
    // Detaches the scene, which the importer's destructor would otherwise delete.
    return ScenePtr(importer.GetOrphanedScene());
}

}  // namespace Velmora
