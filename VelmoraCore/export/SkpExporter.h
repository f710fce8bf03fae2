#pragma once

#include <memory>
#include <vector>

#include <assimp/scene.h>
#include <boost/filesystem/path.hpp>

#include "VelmoraCore/materials/Material.h"
#include "VelmoraCore/settings/Error.h"
#include "VelmoraCore/settings/Modifiers.h"
#include "VelmoraCore/settings/Options.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// Writes a .skp file, and beside it the maps and proxy files that the options and modifiers ask for.
///
/// Both exports answer whether the file was saved; when not, they have queued an error and an existing file is
/// unharmed. A proxy that fails queues its error and the export goes on without it. Exceptions are the caller's to
/// report. Every field of `modifiers` but the two placeholder paths must be set. With `theaModPath` the model refers
/// to its Thea proxy as ".mod.thea" in place of "_thea.xml".
class SkpExporter {
public:
    explicit SkpExporter(ErrorQueue& errors) : errors(errors) {}

    /// Converts `scene`, whose material indices refer to `materials` and whose faces have three corners or more.
    /// Proxies and placeholders are made from `proxyScene`, or from `scene` when that is null.
    bool ExportAssimp(const aiScene& scene, std::shared_ptr<const aiScene> proxyScene,
                      const std::vector<Material>& materials, const Options& options, const Modifiers& modifiers,
                      const std::vector<boost::filesystem::path>& sourceFolders,
                      const boost::filesystem::path& outputPath, bool theaModPath);

    /// Saves `model`, whose materials stand in the order of `materials`. With a proxy requested, `proxyModel` is a
    /// second model that holds the full geometry; the Thea and V-Ray proxies fail when `proxyScene` is null.
    /// Both models are changed, and stay the caller's to release.
    bool ExportSkp(const SUModelRef& model, const SUModelRef& proxyModel, std::shared_ptr<const aiScene> proxyScene,
                   const std::vector<Material>& materials, const Options& options, const Modifiers& modifiers,
                   const std::vector<boost::filesystem::path>& sourceFolders, const boost::filesystem::path& outputPath,
                   bool theaModPath);

private:
    ErrorQueue& errors;
};

}  // namespace Velmora
