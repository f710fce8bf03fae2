/*
 * Has the scene converted to a .vrmesh file and, once that has worked, describes the file and its
 * materials to V-Ray through attribute dictionaries in the SketchUp model. The conversion comes
 * first because its failure is the one that is returned, and the model must be untouched then.
 * Next comes a multi-material that lists the export's materials, then a group that wears it and
 * takes the place of the target's entities. A SketchUp call that fails in these later steps ends
 * its own step, and the proxy still counts as made.
 */
#include "VelmoraCore/export/VrayProxy.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "VelmoraCore/export/VrmeshExporter.h"
#include "VelmoraCore/materials/Templates.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Conversions.h"
#include "VelmoraCore/skp/Dictionaries.h"
#include "VelmoraCore/util/FilePaths.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"

using nlohmann::json;

namespace Velmora {
namespace {

using SkpUtil::Check;
using SkpUtil::SUdictSetStringValue;

/// The one V-Ray plugin that a material or model stands for.
struct Plugin {
    // Also the key of the plugin's template.
    const char* className;
    const char* type;
    std::string name;
    json fields;  ///< Those that differ from the template of the class.

    // `info` names the main plugin, and `plugins` holds its JSON under that same name, so both
    // must be given the same `name`. Without a template for the class, an error is logged and
    // `plugins` gets no entry.
    void Store(SUAttributeDictionaryRef info, SUAttributeDictionaryRef plugins) const {
        SUdictSetStringValue(info, "class", className);
        SUdictSetStringValue(info, "main_plugin", name);
        SUdictSetStringValue(info, "type", type);

        const VrayTemplates::Set& templates = VrayTemplates::Get();
        if (!templates.contains(className))
            return BrennickUtil::Logger::Get()->error("No {} V-ray template", className);
        // A copy, as the template serves later plugins too. The merge patch goes into nested
        // objects: fields of {"params": {"file": ...}} replace that one parameter and keep the
        // template's others.
        json plugin = templates.at(className);
        plugin["name"] = name;
        plugin.merge_patch(fields);
        SUdictSetStringValue(plugins, name, plugin.dump());
    }
};

// The ids are the positions in `materials`, so the order must be the one that the mesh's material
// indices follow. "Wood" and "Glass" with the prefix "house_" give "List(0,1)" and
// "List(/house_Wood,/house_Glass)".
json MultiMaterialFields(const std::vector<Material>& materials, const std::string& prefix) {
    std::vector<size_t> ids;
    std::vector<std::string> names;
    for (const Material& material : materials) {
        ids.push_back(ids.size());
        names.push_back("/" + prefix + material.name);
    }
    const std::string idList = fmt::format("List({})", fmt::join(ids, ","));
    const std::string nameList = fmt::format("List({})", fmt::join(names, ","));
    return {{"params", {{"ids_list", idList}, {"mtls_list", nameList}}},
            {"userData", {{"ids_full_list", idList}, {"mtls_full_list", nameList}}}};
}

/// Invalid without templates or after a failure.
SUMaterialRef AddVRayMultiMaterial(SUModelRef model, const std::vector<Material>& materials, const std::string& stem,
                                   bool prefixed) {
    if (VrayTemplates::Get().empty()) return {};

    const std::string name = stem + "_multi_material";
    // Holds the material until the model takes it over. The early returns before that leave
    // nothing of it in the model.
    SkpUtil::OwnedMaterial material;
    SUAttributeDictionaryRef info, plugins;
    if (!Check(SUMaterialCreate(material.Out()), "cannot create multi material") ||
        !Check(SUMaterialSetName(material, name.c_str()), "cannot name multi material") ||
        !Check(SUEntityGetAttributeDictionary(SUMaterialToEntity(material), "VRayInfo", &info),
               "cannot create VRayInfo dictionary") ||
        !Check(SUEntityGetAttributeDictionary(SUMaterialToEntity(material), "VRayPlugins", &plugins),
               "cannot create VRayPlugins dictionary")) {
        return {};
    }
    const Plugin plugin{"MtlMulti", "material", "/" + name, MultiMaterialFields(materials, prefixed ? stem + "_" : "")};
    plugin.Store(info, plugins);

    // Done after the name and the dictionaries are set, so the model never receives a
    // half-described material.
    if (!Check(SUModelAddMaterials(model, 1, material.Out()), "cannot add V-Ray multi material to model")) return {};
    return material;
}

// Works on `target` only at the end of the chain: if an earlier call fails, `target.entities`
// stays as it was, and what is drawn through it later goes where it would have gone without the
// group.
void AddVRayProxyGroupAndAttributes(SUModelRef model, ProxyTarget& target, SUMaterialRef multiMaterial,
                                    const std::string& stem, const std::string& meshFile) {
    SUAttributeDictionaryRef info, plugins;
    if (!Check(SUModelGetAttributeDictionary(model, "VRayInfo", &info), "cannot create model VRayInfo dictionary") ||
        !Check(SUModelGetAttributeDictionary(model, "VRayPlugins", &plugins),
               "cannot create model VRayPlugins dictionary")) {
        return;
    }
    // The double braces around "file" make an object of it; with single ones the JSON library
    // would read an array of two strings.
    const Plugin plugin{"GeomMeshFile", "geometry", "/" + stem, {{"params", {{"file", meshFile}}}}};
    plugin.Store(info, plugins);

    const SUTransformation identity = SkpUtil::GetTransformIdentity();
    SkpUtil::OwnedGroup group;
    if (Check(SUGroupCreate(group.Out()), "cannot create vray proxy group") &&
        Check(SUEntitiesAddGroup(target.entities, group), "cannot add vray proxy group to model") &&
        Check(SUDrawingElementSetMaterial(SUGroupToDrawingElement(group), multiMaterial),
              "cannot add multi-material to vray proxy group") &&
        Check(SUGroupSetName(group, (stem + "_proxy").c_str()), "cannot name vray proxy group") &&
        Check(SUGroupSetTransform(group, &identity), "cannot transform vray proxy group") &&
        Check(SUGroupGetEntities(group, &target.entities), "cannot get proxy group entities")) {
        // Recorded only for a group that is complete and whose entities `target` now refers to.
        target.containers.push_back(SUGroupToDrawingElement(group));
    }
}

}  // namespace

CompanionFailure AddVrayProxy(SUModelRef model, ProxyTarget& target, const aiScene& scene, bool materialsWritten,
                              const ExportRequest& request, ErrorQueue& errors) {
    const Options& options = request.options;
    const boost::filesystem::path meshFile = CompanionOf(request.outputPath, ".vrmesh");
    try {
        // On false the exporter has logged the reason itself, so just the path is returned. What
        // it throws as a filesystem error concerns the writing of `meshFile`, and is described
        // below.
        if (!VrmeshExporter(options.ply2vrmeshPath, errors).ExportAssimp(scene, meshFile)) return meshFile.string();
    } catch (const boost::filesystem::filesystem_error& e) {
        const std::string details = BrennickUtil::FileFailure(e);
        BrennickUtil::Logger::Get()->error("Cannot write the V-Ray proxy: {}", details);
        return details;
    }

    // The multi-material refers to the others by name, so the prefix may be added only if the
    // materials in the model really bear it.
    const SUMaterialRef multiMaterial =
        AddVRayMultiMaterial(model, request.materials, request.Stem(), options.prefixMaterials && materialsWritten);
    AddVRayProxyGroupAndAttributes(model, target, multiMaterial, request.Stem(),
                                   Utils::PathToUtf8(Utils::FormatCompanionPath(options, meshFile)));
    return std::nullopt;
}

}  // namespace Velmora
