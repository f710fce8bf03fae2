#pragma once

#include "VelmoraCore/model/Model.h"
#include "VelmoraCore/model/ScenePtr.h"

namespace Velmora {

/// A .3ds, .dae, .fbx, .obj or .stl file. Its meshes hold only faces of three or more corners, at finite positions.
class AssimpModel : public Model {
public:
    using Model::Model;
    ~AssimpModel() override;

    bool LoadFile(const boost::filesystem::path& path) override;
    bool ExportToSkp(const boost::filesystem::path& outputPath, const std::vector<Material>& materials,
                     const Options& options, const Modifiers& modifiers,
                     const std::vector<boost::filesystem::path>& sourceFolders, bool singleMaterial,
                     bool theaModPath) const override;
    size_t GetMeshCount() const override;
    const aiMesh* GetMesh(size_t index) const override;
    void WarmUpSimplification(bool preserveUvs, bool preserveNormals) override;

    /// One mesh for each of the model's. A level outside 0 to 1 is clamped, and NaN counts as 0.
    std::shared_ptr<std::vector<aiMesh>> GetSimplifiedMeshes(float level, bool preserveUvs,
                                                             bool preserveNormals) const override;

private:
    std::shared_ptr<std::vector<aiMesh>> SimplifyGeometry(float level, bool preserveUvs, bool preserveNormals) const;

    ScenePtr scene;
};

}  // namespace Velmora
