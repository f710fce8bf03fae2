#include "VelmoraCore/export/ExportMaterials.h"

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/util/FilePaths.h"
#include "apputil/Logger.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

namespace Velmora {
namespace {

using SkpUtil::Check;

void Write(const Material& material, SUMaterialRef target, const char* suffix, const ExportRequest& request) {
    const Modifiers& modifiers = request.modifiers;
    const std::string prefix = request.options.prefixMaterials ? request.Stem() + "_" : "";
    const auto unreadable =
        material.toSU(target, prefix + material.name + suffix, request.Folder(), *modifiers.materialVray,
                      *modifiers.materialThea, *modifiers.materialEnscape, request.options);
    for (const fs::path& map : unreadable) request.mapWarnings.Unreadable(map);
}

bool AddBaseMaterial(SUModelRef model, const Material& material, const ExportRequest& request) {
    Logger::Get()->info("Creating base material for {}", material.name);
    SkpUtil::OwnedMaterial base;
    if (!Check(SUMaterialCreate(base.Out()), "cannot create base material")) return false;
    Write(material, base, "_base", request);
    return Check(SUModelAddMaterials(model, 1, base.Out()), "cannot add base material to model");
}

bool IsUsable(const fs::path& map) {
    boost::system::error_code error;
    return fs::is_regular_file(map, error) && fs::file_size(map, error) > 0;
}

}  // namespace

void MapWarnings::Unreadable(const fs::path& map) {
    if (boost::system::error_code ignored; !fs::exists(map, ignored) || !warned.insert(map).second) return;
    Logger::Get()->warn("Map {} cannot be read", map);
    errors.PushWarning({ErrorCode::MapFileNotFound, Utils::PathToUtf8(map)});
}

bool PlaceholderIsGeometry(const Modifiers& modifiers) {
    return modifiers.proxyPlaceholder == ProxyPlaceholder::FullGeometry ||
           modifiers.proxyPlaceholder == ProxyPlaceholder::SimplifiedGeometry;
}

bool shouldAddMaterialsToModel(const Modifiers& modifiers) {
    return !modifiers.WantsProxy() || *modifiers.proxyVray || PlaceholderIsGeometry(modifiers);
}

bool ConvertMaterials(SUModelRef model, std::span<const SUMaterialRef> targets, const ExportRequest& request) {
    const auto materials = std::span(request.materials).first(targets.size());
    for (const Material& material : materials) {
        if (material.type == MaterialType::Translucent && !AddBaseMaterial(model, material, request)) return false;
    }
    for (size_t i = 0; i < materials.size(); ++i) {
        Logger::Get()->info("Converting material {}...", materials[i].name);
        Write(materials[i], targets[i], "", request);
    }
    return true;
}

void WarnOfUnusableMaps(const ExportRequest& request) {
    for (const Material& material : request.materials) {
        for (const fs::path& map : material.ListMapFiles(request.sourceFolder)) {
            if (!IsUsable(map)) request.mapWarnings.Unreadable(map);
        }
    }
}

void copyMaps(const ExportRequest& request) {
    if (!request.options.copyMaps) return;
    for (const Material& material : request.materials) {
        Logger::Get()->info("Copying map files from material #{}...", material.name);
        material.SaveMaps(request.sourceFolder, request.Folder());
    }
}

}  // namespace Velmora
