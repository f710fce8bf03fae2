#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/model/Model.h"
#include "apputil/Files.h"

namespace Velmora {

class Session;

/// One model file of a session, with the user's version of its materials. One thread uses it at a time.
class Import {
public:
    explicit Import(Session& session);

    Import(const Import&) = delete;
    Import& operator=(const Import&) = delete;

    /// Reads the file with the reader for its extension. A failure is queued, not thrown.
    bool LoadFile(const boost::filesystem::path& path);

    /// Writes the model with the current materials and the session's settings. A failure is queued, not thrown.
    /// `singleMaterial` puts every mesh on the first material; `theaModPath` makes a Thea proxy name a ".mod.thea"
    /// file.
    bool ExportToSkp(const boost::filesystem::path& outputPath, bool singleMaterial, bool theaModPath);

    boost::filesystem::path GetModelPath() const { return modelPath; }

    /// Where the model's companion files lie: its folder, or "." for a bare file name, then, when it was opened through
    /// a symbolic link, the folders that the link leads to (`Utils::ModelFolders`). Fixed at load.
    const std::vector<boost::filesystem::path>& GetSourceFolders() const { return sourceFolders; }

    /// With its dot, in lower case.
    std::string GetModelExtension() const;

    /// The session's errors and warnings.
    ErrorQueue& Queue() const;

    /// The values that the file itself gives. Throws without a model.
    const Modifiers& GetModifiers() const;

    // These three need a model.
    std::string GetModelName() const { return model->name; }
    void WarmUpSimplification(bool preserveUvs, bool preserveNormals);
    std::shared_ptr<std::vector<aiMesh>> GetSimplifiedMeshes(float level, bool preserveUvs, bool preserveNormals);

    /// The user's materials or, while automations are enabled, the file's run through them, with the user's version
    /// of those that are excluded. Valid until the next call that touches the materials.
    const std::vector<Material>& GetMaterials();

    /// The list runs parallel to the model's.
    void SetMaterials(const std::vector<Material>& materials);

    /// Gives the first of the user's materials with this GUID, if any, the file's values back.
    void ResetMaterial(const xg::Guid& guid);

    // These two throw `std::out_of_range` for a GUID that no material of the model has.
    void ExcludeMaterialFromAutomations(const xg::Guid& guid, bool exclude);
    bool IsMaterialExcludedFromAutomations(const xg::Guid& guid) const;

    /// Where to write an embedded image: the last element of `fileName` in a new private folder, which goes with this
    /// import.
    boost::filesystem::path CreateEmbeddedTextureTempPath(const std::string& fileName);

    Session& session;
    std::shared_ptr<Model> model;
    boost::filesystem::path modelPath;
    std::vector<Material> materials;
    std::map<xg::Guid, bool> excludedFromAutomations;

private:
    std::vector<boost::filesystem::path> sourceFolders{"."};
    std::vector<Material> automatedMaterials;
    std::vector<BrennickUtil::TemporaryFolder> embeddedTextureFolders;
};

}  // namespace Velmora
