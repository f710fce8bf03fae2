#include "VelmoraCore/util/AssimpSteps.h"

#include <stdexcept>
#include <utility>

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/importerdesc.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "VelmoraCore/util/AssimpLog.h"

namespace Velmora::AssimpSteps {
namespace {

constexpr const char* extension = "velmoramesh";

/// Assimp does not export its steps, but runs them on whatever a loader hands it: here, one mesh from memory.
class MeshLoader : public Assimp::BaseImporter {
public:
    std::unique_ptr<aiMesh> mesh;

    bool CanRead(const std::string&, Assimp::IOSystem*, bool) const override { return mesh != nullptr; }

    const aiImporterDesc* GetInfo() const override {
        static const aiImporterDesc description{"Mesh in memory", "", "", "", 0, 0, 0, 0, 0, extension};
        return &description;
    }

protected:
    void InternReadFile(const std::string&, aiScene* scene, Assimp::IOSystem*) override {
        scene->mRootNode = new aiNode;
        scene->mMeshes = new aiMesh* [1] { mesh.release() };
        scene->mNumMeshes = 1;
    }
};

class Pipeline {
public:
    /// One a thread, since setting an importer up costs far more than a small mesh does.
    static Pipeline& OfThisThread() {
        thread_local Pipeline pipeline;
        return pipeline;
    }

    std::unique_ptr<aiMesh> Run(std::unique_ptr<aiMesh> mesh, unsigned steps) {
        const AssimpLog::Mute mute;
        mesh->mPrimitiveTypes = 0;  // Makes Assimp work them out; a copy's may be stale.
        loader->mesh = std::move(mesh);
        if (!importer.ReadFileFromMemory(" ", 1, steps, extension)) throw std::runtime_error(importer.GetErrorString());

        const std::unique_ptr<aiScene> scene(importer.GetOrphanedScene());
        return std::unique_ptr<aiMesh>(std::exchange(scene->mMeshes[0], nullptr));
    }

    Assimp::Importer importer;

private:
    Pipeline() {
        const AssimpLog::Mute mute;
        importer.RegisterLoader(loader);
    }

    MeshLoader* loader = new MeshLoader;  // Owned by the importer.
};

}  // namespace

std::unique_ptr<aiMesh> GenerateNormals(std::unique_ptr<aiMesh> mesh, float smoothAngle) {
    Pipeline& pipeline = Pipeline::OfThisThread();
    pipeline.importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, smoothAngle);
    return pipeline.Run(std::move(mesh), aiProcess_GenSmoothNormals | aiProcess_ForceGenNormals);
}

}  // namespace Velmora::AssimpSteps
