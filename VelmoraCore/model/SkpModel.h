#pragma once

#include <map>
#include <optional>

#include "VelmoraCore/model/Model.h"
#include "VelmoraCore/skp/Checked.h"
#include "apputil/Files.h"

namespace Velmora {

/// A .skp file. Its meshes serve display and proxies; an export changes a freshly opened copy of the file instead,
/// which keeps all that meshes cannot hold.
class SkpModel : public Model {
public:
    SkpModel(Import& import, ErrorQueue& errors);
    ~SkpModel() override;

    bool LoadFile(const boost::filesystem::path& path) override;
    bool ExportToSkp(const boost::filesystem::path& outputPath, const std::vector<Material>& materials,
                     const Options& options, const Modifiers& modifiers,
                     const std::vector<boost::filesystem::path>& sourceFolders, bool singleMaterial,
                     bool theaModPath) const override;
    size_t GetMeshCount() const override;
    const aiMesh* GetMesh(size_t index) const override;

    // Normals come from the edges' smoothness here, which `preserveNormals` keeps. Failures throw.
    void WarmUpSimplification(bool preserveUvs, bool preserveNormals) override;
    std::shared_ptr<std::vector<aiMesh>> GetSimplifiedMeshes(float level, bool preserveUvs,
                                                             bool preserveNormals) const override;

    std::vector<SUEntitiesRef> GetSkpEntitiesCollections(bool facesOnly) const;

    /// For each collection that holds a face, how often the model shows it and the largest factor by which it does.
    const std::vector<Placements>& GetSkpCollectionPlacements() const { return collectionPlacements; }

    /// Also of the materials that failed to convert, since their faces still make meshes of their own.
    std::map<int, size_t> GetSkpMaterialEntityIDsToIndices() const;

private:
    /// The file opened anew, placed as `modifiers` ask and, unless it is for a `proxy`, simplified.
    SkpUtil::OwnedModel GenerateOutputModel(const Modifiers& modifiers, bool proxy) const;

    /// Simplified geometry for each collection of `GetSkpEntitiesCollections`, painted with the materials of `target`.
    std::vector<SkpUtil::OwnedGeometryInput> Simplify(SUModelRef target, float level, bool preserveUvs,
                                                      bool preserveNormals) const;

    void KeepOriginalIfOverwritten(const boost::filesystem::path& outputPath) const;

    // Once an export has replaced the input, later ones start from a private copy of what was loaded.
    mutable boost::filesystem::path modelPath;
    mutable std::optional<BrennickUtil::TemporaryFolder> folderOfOriginal;

    SkpUtil::OwnedModel model;
    std::vector<aiMesh> meshes;
    std::vector<Placements> collectionPlacements;
};

}  // namespace Velmora
