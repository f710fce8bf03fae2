/*
 * Fills SketchUp materials from the program's own and deals with the map files that they name.
 * Translucent materials get a second, base material in the model, written by the same helper under
 * another name. Maps that cannot be used never stop the work here: they lead to warnings, which go
 * through `MapWarnings` so that a path met at several steps is reported once.
 */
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

// With `prefixMaterials` on and "house.skp" as output, the material "Oak" is named "house_Oak", or
// "house_Oak_base" with the suffix "_base".
void Write(const Material& material, SUMaterialRef target, const char* suffix, const ExportRequest& request) {
    const Modifiers& modifiers = request.modifiers;
    const std::string prefix = request.options.prefixMaterials ? request.Stem() + "_" : "";
    const auto unreadable =
        material.toSU(target, prefix + material.name + suffix, request.Folder(), *modifiers.materialVray,
                      *modifiers.materialThea, *modifiers.materialEnscape, request.options);
    for (const fs::path& map : unreadable) request.mapWarnings.Unusable(map, "no image that can be read");
}

// Creates, fills and adds in this order, so the model receives a finished material. Only a failure
// to create or add gives false; unreadable maps just warn.
bool AddBaseMaterial(SUModelRef model, const Material& material, const ExportRequest& request) {
    Logger::Get()->info("Creating base material for {}", material.name);
    SkpUtil::OwnedMaterial base;
    if (!Check(SUMaterialCreate(base.Out()), "cannot create base material")) return false;
    Write(material, base, "_base", request);
    return Check(SUModelAddMaterials(model, 1, base.Out()), "cannot add base material to model");
}

}  // namespace

void MapWarnings::Unusable(const fs::path& map, std::string_view reason) {
    // The first reason given for a path is the one reported. Paths are compared by their elements
    // and not by the file they lead to, so two routes to one file count as two.
    if (!warned.insert(map).second) return;
    Logger::Get()->warn("Map {} cannot be used: {}", map, reason);
    errors.PushWarning({ErrorCode::MapFileNotFound, Utils::PathToUtf8(map)});
}

bool PlaceholderIsGeometry(const Modifiers& modifiers) {
    return modifiers.proxyPlaceholder == ProxyPlaceholder::FullGeometry ||
           modifiers.proxyPlaceholder == ProxyPlaceholder::SimplifiedGeometry;
}

bool shouldAddMaterialsToModel(const Modifiers& modifiers) {
    // A Thea proxy alone, with a placeholder that is not geometry, gives false. Turning on the
    // V-Ray proxy as well, or choosing simplified geometry, gives true.
    return !modifiers.WantsProxy() || *modifiers.proxyVray || PlaceholderIsGeometry(modifiers);
}

bool ConvertMaterials(SUModelRef model, std::span<const SUMaterialRef> targets, const ExportRequest& request) {
    // Targets and materials pair up by index. With 3 targets and 5 materials the first 3 are
    // written, and the other 2 get no base material either. `first` requires that there are no
    // more targets than materials.
    const auto materials = std::span(request.materials).first(targets.size());
    // All base materials come before the first target, so a failure here returns with no target
    // written.
    for (const Material& material : materials) {
        if (material.type == MaterialType::Translucent && !AddBaseMaterial(model, material, request)) return false;
    }
    for (size_t i = 0; i < materials.size(); ++i) {
        Logger::Get()->info("Converting material {}...", materials[i].name);
        Write(materials[i], targets[i], "", request);
    }
    return true;
}

std::vector<Material> WithoutUnusableMaps(std::vector<Material> materials, const std::vector<fs::path>& sourceFolders,
                                          MapWarnings& warnings) {
    // An empty reason means that the map can be used. The answer tells the caller whether to drop
    // it.
    const auto isUnusable = [&](const fs::path& map, std::string why) {
        if (!why.empty()) warnings.Unusable(map, why);
        return !why.empty();
    };
    // The load resolves each map that it finds, so a relative one was found nowhere, and the working folder is no place
    // to look for it now. An empty path names no file to warn of.
    const auto slotIsUnusable = [&](const auto& slot) {
        const fs::path& map = slot.second;
        if (map.empty()) return false;
        return isUnusable(map, map.has_root_directory() ? Utils::WhyUnusable(map) : "found nowhere beside the model");
    };

    for (Material& material : materials) {
        // Dropping the slots first means that the list of files below is made from the remaining
        // ones. A relative "oak.png" is dropped without looking at the disk, while a rooted path
        // is checked there.
        std::erase_if(material.maps, slotIsUnusable);
        // A bitmap that the ".vrmat" file names but that is nowhere is empty here. What is left of the slots passes
        // again.
        for (const fs::path& map : material.ListMapFiles(sourceFolders)) {
            // Only the warning matters here, so the answer is not used and the material keeps
            // naming the file.
            if (!map.empty()) isUnusable(map, Utils::WhyUnusable(map));
        }
    }
    return materials;
}

void copyMaps(const ExportRequest& request) {
    if (!request.options.copyMaps) return;
    // The materials are copied in turn, so a copy that throws leaves the later ones without their
    // maps.
    for (const Material& material : request.materials) {
        Logger::Get()->info("Copying map files from material #{}...", material.name);
        material.SaveMaps(request.sourceFolders, request.Folder());
    }
}

}  // namespace Velmora
