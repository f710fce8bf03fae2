#include "VelmoraCore/export/SkpExporter.h"

#include <cerrno>
#include <cmath>
#include <optional>

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/export/ExportMaterials.h"
#include "VelmoraCore/export/MapReferences.h"
#include "VelmoraCore/export/ModelSettings.h"
#include "VelmoraCore/export/Proxies.h"
#include "VelmoraCore/export/SceneConversion.h"
#include "VelmoraCore/materials/MapCopies.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Queries.h"
#include "VelmoraCore/util/Traverse.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

namespace Velmora {
namespace {

using SkpUtil::Check;
using SkpUtil::OwnedModel;

/// Why a file was not saved, if it was not.
using Failure = std::optional<Error>;

/// For the failures that have no code of their own. The log tells them apart.
const Failure otherFailure = Error{ErrorCode::ExportUnexpected};

bool UsesPlaceholderFile(const Modifiers& modifiers) {
    return modifiers.WantsProxy() && modifiers.proxyPlaceholder == ProxyPlaceholder::SkpFile;
}

/// A placeholder made from a file that is not there would leave the proxy nothing to show, and the export is refused
/// before it writes anything.
Failure MissingPlaceholderFile(const Modifiers& modifiers) {
    if (!modifiers.WantsProxy()) return std::nullopt;
    const ProxyPlaceholder placeholder = *modifiers.proxyPlaceholder;
    const bool isBillboard =
        placeholder == ProxyPlaceholder::BillboardCross || placeholder == ProxyPlaceholder::BillboardFaceMe;
    if (!isBillboard && placeholder != ProxyPlaceholder::SkpFile) return std::nullopt;

    const fs::path file =
        (isBillboard ? modifiers.proxyPlaceholderBillboardFilePath : modifiers.proxyPlaceholderSkpFilePath)
            .value_or("");
    boost::system::error_code reason;
    const fs::file_status status = fs::status(file, reason);
    if (fs::is_regular_file(status)) return std::nullopt;
    if (fs::is_directory(status)) reason.assign(EISDIR, boost::system::system_category());
    const std::string details = BrennickUtil::FileFailure(file, reason);
    Logger::Get()->error("Cannot use the placeholder file {}", details);
    return Error{ErrorCode::ExportUnexpected, details};
}

OwnedModel OpenPlaceholderFile(const Modifiers& modifiers, ErrorQueue& errors) {
    return SkpUtil::OpenModel(modifiers.proxyPlaceholderSkpFilePath.value_or(""), errors);
}

/// A scale can be too large for the nodes' transformations to hold, and SketchUp would drop those.
bool IsPlacedFinitely(const aiScene& scene) {
    bool finite = true;
    ForEachPlacedMesh(scene, [&](unsigned, const aiMatrix4x4& world) {
        for (unsigned i = 0; i < 16; ++i) finite = finite && std::isfinite(world[i / 4][i % 4]);
    });
    return finite;
}

/// For a model that is new or stands in for the input. A .skp input keeps its own name and units.
void SetNameAndUnit(SUModelRef model, const ExportRequest& request) {
    Check(SUModelSetName(model, request.Stem().c_str()), "cannot name model");
    SetDrawingUnit(model, *request.modifiers.sourceUnit);
}

/// Gives `model` a new material for each of the request's, and lists them in `added`.
Failure AddMaterials(SUModelRef model, const ExportRequest& request, std::vector<SUMaterialRef>& added) {
    std::vector<SkpUtil::OwnedMaterial> created(request.materials.size());
    for (SkpUtil::OwnedMaterial& material : created) {
        if (!Check(SUMaterialCreate(material.Out()), "cannot create material")) return otherFailure;
    }
    added.assign(created.begin(), created.end());

    Logger::Get()->info("Converting materials...");
    if (!ConvertMaterials(model, added, request)) {
        Logger::Get()->error("Cannot convert materials");
        return Error{ErrorCode::ExportMaterialsFailed};
    }
    if (!Check(SUModelAddMaterials(model, added.size(), added.data()), "cannot add materials to model")) {
        return otherFailure;
    }
    Logger::Get()->info("Materials converted");
    return std::nullopt;
}

/// Whether the export can go on. The geometry is painted already, so it is worth saving even when the conversion fails.
bool OverwriteMaterials(SUModelRef model, const ExportRequest& request) {
    if (UsesPlaceholderFile(request.modifiers)) {
        std::vector<SUMaterialRef> added;
        const Failure failure = AddMaterials(model, request, added);
        return !failure || failure->code != otherFailure->code;
    }

    std::vector<SUMaterialRef> own(request.materials.size());
    size_t count = 0;
    if (!Check(SUModelGetMaterials(model, own.size(), own.data(), &count), "cannot get model materials")) return false;
    Logger::Get()->info("Converting materials...");
    ConvertMaterials(model, std::span(own).first(count), request);
    Logger::Get()->info("Materials converted");
    return true;
}

/// The components go too: unused, they would still weigh on the file that a placeholder is meant to keep light.
bool ClearModel(SUModelRef model, SUEntitiesRef root) {
    if (!Check(SUEntitiesClear(root), "cannot clear entities")) return false;
    auto components = SkpUtil::GetComponentDefinitions(model);
    Check(SUModelRemoveComponentDefinitions(model, components.size(), components.data()),
          "cannot remove component definitions");
    return true;
}

/// The steps that follow the materials for either input. Gives the collection for the model's geometry, or an invalid
/// one after a failure.
SUEntitiesRef Furnish(SUModelRef model, const ProxySource& source, const ExportRequest& request, ErrorQueue& errors) {
    TagModel(model, request.Stem());
    DisableProfileEdges(model);
    copyMaps(request);

    SUEntitiesRef root;
    if (!Check(SUModelGetEntities(model, &root), "cannot get model entities")) return {};
    if (!request.modifiers.WantsProxy()) return root;
    if (PlaceholderIsOutline(request.modifiers) && !ClearModel(model, root)) return {};
    return AddProxies(model, root, source, request, errors);
}

Failure Save(SUModelRef model, const fs::path& path) {
    int reason = 0;
    const SUResult result = SUModelSaveToFileWithReason(model, path.c_str(), SUModelVersion_SU8, &reason);
    if (result == SU_ERROR_NONE) return std::nullopt;
    const std::string details = BrennickUtil::FileFailure(path, reason);
    Logger::Get()->error("Cannot save the model to {} (SketchUp result {})", details, static_cast<int>(result));
    return Error{ErrorCode::ExportUnexpected, details};
}

/// The details of an error about the companion file `path`: they name it even when the failure did not.
CompanionFailure CompanionFailureOf(const Failure& failure, const fs::path& path) {
    if (!failure) return std::nullopt;
    return failure->details.empty() ? path.string() : failure->details;
}

/// Starts from a new model unless it is given one.
Failure WriteScene(OwnedModel model, const aiScene& scene, const aiScene& proxyScene, const ExportRequest& request,
                   ErrorQueue& errors) {
    if (!IsPlacedFinitely(scene)) {
        Logger::Get()->error("Cannot export the model, a transformation is not finite");
        return otherFailure;
    }
    if (!model) {
        Logger::Get()->info("Creating a new SketchUp model");
        if (!Check(SUModelCreate(model.Out()), "cannot create model")) return otherFailure;
    }
    SetNameAndUnit(model, request);

    const Modifiers& modifiers = request.modifiers;
    std::vector<SUMaterialRef> materials;
    if (shouldAddMaterialsToModel(modifiers)) {
        if (const Failure failure = AddMaterials(model, request, materials)) return failure;
    }

    const auto exportFullGeometry = [&](const ExportRequest& fullGeometry) {
        return CompanionFailureOf(WriteScene({}, proxyScene, proxyScene, fullGeometry, errors),
                                  fullGeometry.outputPath);
    };
    const SUEntitiesRef target = Furnish(model, {&proxyScene, {}, true, exportFullGeometry}, request, errors);
    if (!target) return otherFailure;

    if (!modifiers.WantsProxy() || PlaceholderIsGeometry(modifiers)) {
        ConvertAiScene(model, target, scene, materials, request);
    }
    return Save(model, request.outputPath);
}

/// The materials that the model keeps name the maps where they were, and must name their copies now.
void RedirectToCopies(SUModelRef model, const ExportRequest& request) {
    std::vector<SUMaterialRef> own(request.materials.size());
    size_t count = 0;
    if (!Check(SUModelGetMaterials(model, own.size(), own.data(), &count), "cannot get model materials")) return;
    for (size_t i = 0; i < count; ++i) RedirectMapReferences(own[i], request.materials[i], request);
}

/// `model` is the input's, or the placeholder file's when the modifiers ask for that.
Failure WriteModel(SUModelRef model, SUModelRef proxyModel, const aiScene* proxyScene, const ExportRequest& request,
                   ErrorQueue& errors) {
    const Modifiers& modifiers = request.modifiers;
    const bool overwrite = *modifiers.overwriteSkpMaterials;
    if (overwrite && !request.materials.empty() && shouldAddMaterialsToModel(modifiers)) {
        if (!OverwriteMaterials(model, request)) return otherFailure;
    }
    // Also after an overwrite, which leaves the plugins of the material's former name in place.
    if (request.options.copyMaps && !UsesPlaceholderFile(modifiers)) RedirectToCopies(model, request);

    const auto exportFullGeometry = [&](const ExportRequest& fullGeometry) {
        return CompanionFailureOf(WriteModel(proxyModel, proxyModel, proxyScene, fullGeometry, errors),
                                  fullGeometry.outputPath);
    };
    if (!Furnish(model, {proxyScene, proxyModel, overwrite, exportFullGeometry}, request, errors)) return otherFailure;
    return Save(model, request.outputPath);
}

bool Report(Failure failure, ErrorQueue& errors) {
    if (failure) errors.PushError(*failure);
    return !failure;
}

}  // namespace

bool SkpExporter::ExportAssimp(const aiScene& scene, std::shared_ptr<const aiScene> proxyScene,
                               const std::vector<Material>& materials, const Options& options,
                               const Modifiers& modifiers, const std::vector<fs::path>& sourceFolders,
                               const fs::path& outputPath, bool theaModPath) {
    if (const Failure failure = MissingPlaceholderFile(modifiers)) return Report(failure, errors);
    // Whatever the options: the proxies go there too, and the save would not make it.
    BrennickUtil::CreateFolders(outputPath.parent_path());
    MapWarnings mapWarnings(errors);
    const auto planned = PlanMapCopies(WithoutUnusableMaps(materials, sourceFolders, mapWarnings), options,
                                       sourceFolders, outputPath.parent_path());
    const ExportRequest request{planned, options, mapWarnings, modifiers, sourceFolders, outputPath, theaModPath};

    OwnedModel placeholder;
    if (UsesPlaceholderFile(modifiers)) {
        Logger::Get()->info("Loading the placeholder skp file");
        placeholder = OpenPlaceholderFile(modifiers, errors);
        if (!placeholder) return false;
    }
    return Report(WriteScene(std::move(placeholder), scene, proxyScene ? *proxyScene : scene, request, errors), errors);
}

bool SkpExporter::ExportSkp(const SUModelRef& model, const SUModelRef& proxyModel,
                            std::shared_ptr<const aiScene> proxyScene, const std::vector<Material>& materials,
                            const Options& options, const Modifiers& modifiers,
                            const std::vector<fs::path>& sourceFolders, const fs::path& outputPath, bool theaModPath) {
    if (const Failure failure = MissingPlaceholderFile(modifiers)) return Report(failure, errors);
    // Whatever the options: the proxies go there too, and the save would not make it.
    BrennickUtil::CreateFolders(outputPath.parent_path());
    MapWarnings mapWarnings(errors);
    const auto planned = PlanMapCopies(WithoutUnusableMaps(materials, sourceFolders, mapWarnings), options,
                                       sourceFolders, outputPath.parent_path());
    const ExportRequest request{planned, options, mapWarnings, modifiers, sourceFolders, outputPath, theaModPath};

    OwnedModel placeholder;
    if (UsesPlaceholderFile(modifiers)) {
        placeholder = OpenPlaceholderFile(modifiers, errors);
        if (!placeholder) return false;
        SetNameAndUnit(placeholder, request);
    }
    const SUModelRef output = placeholder ? placeholder.Get() : model;
    return Report(WriteModel(output, proxyModel, proxyScene.get(), request, errors), errors);
}

}  // namespace Velmora
