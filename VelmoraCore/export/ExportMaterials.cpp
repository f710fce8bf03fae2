#include "VelmoraCore/export/ExportMaterials.h"

#include "VelmoraCore/skp/Checked.h"
#include "apputil/Logger.h"

using BrennickUtil::Logger;

namespace Velmora {
namespace {

using SkpUtil::Check;

void Write(const Material& material, SUMaterialRef target, const char* suffix, const ExportRequest& request) {
    const Modifiers& modifiers = request.modifiers;
    const std::string prefix = request.options.prefixMaterials ? request.Stem() + "_" : "";
    material.toSU(target, prefix + material.name + suffix, request.Folder(), *modifiers.materialVray,
                  *modifiers.materialThea, *modifiers.materialEnscape, request.options);
}

bool AddBaseMaterial(SUModelRef model, const Material& material, const ExportRequest& request) {
    Logger::Get()->info("Creating base material for {}", material.name);
    SkpUtil::OwnedMaterial base;
    if (!Check(SUMaterialCreate(base.Out()), "cannot create base material")) return false;
    Write(material, base, "_base", request);
    return Check(SUModelAddMaterials(model, 1, base.Out()), "cannot add base material to model");
}

}  // namespace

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

void copyMaps(const ExportRequest& request) {
    if (!request.options.copyMaps) return;
    for (const Material& material : request.materials) {
        Logger::Get()->info("Copying map files from material #{}...", material.name);
        material.SaveMaps(request.sourceFolder, request.Folder());
    }
}

}  // namespace Velmora
