/*
 * Writes the V-Ray data of a material into attribute dictionaries of a SketchUp entity, in one of
 * two forms. A material with a vrmat path gets the text made from that file; any other gets
 * plugins, which are JSON copies of the templates, filled in and stored one by one under their
 * names. Plugins refer to each other by name, and the name of an inner plugin or texture begins
 * with that of its owner, so names must be settled before anything is stored. Whichever form is
 * written, the dictionaries of the other are removed first.
 */
#include <cstdlib>
#include <optional>

#include "VelmoraCore/materials/MapCopies.h"
#include "VelmoraCore/materials/RenderData.h"
#include "VelmoraCore/materials/Templates.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Dictionaries.h"
#include "VelmoraCore/util/Colors.h"
#include "VelmoraCore/util/Vrmat.h"
#include "apputil/Logger.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;
using nlohmann::json;
using Velmora::SkpUtil::SUdictSetStringValue;

namespace Velmora {
namespace {

/// Reflection and refraction are written alike, under different words.
struct Lobe {
    // The stem of the plugin's keys, as in "reflect" and "reflect_glossiness". `mapWord` goes into
    // texture names instead, as in "reflectionGlossiness".
    std::string key;
    std::string mapWord;
    // Pointers to members, so that `FillLobe` can read either pair of values from whichever
    // material it is given.
    float Material::*amount;
    float Material::*glossiness;
    MapType map;
    MapType glossinessMap;
};

const Lobe reflectionLobe{"reflect",
                          "reflection",
                          &Material::reflection,
                          &Material::reflectionGlossiness,
                          MapType::reflection,
                          MapType::reflectionGlossiness};
const Lobe refractionLobe{"refract",
                          "refraction",
                          &Material::refraction,
                          &Material::refractionGlossiness,
                          MapType::refraction,
                          MapType::refractionGlossiness};

// SketchUp adds the dictionary if the entity has none of that name, so this also serves right
// after a removal.
SUAttributeDictionaryRef Dictionary(SUEntityRef entity, const char* name) {
    SUAttributeDictionaryRef dictionary;
    SkpUtil::Check(SUEntityGetAttributeDictionary(entity, name, &dictionary),
                   fmt::format("cannot get {} dictionary", name));
    return dictionary;
}

// Gives one number, the luminance of three random channels. Each call moves the shared `std::rand`
// sequence on, so the value depends on the draws made before it.
float RandomIdColor() {
    const auto draw = [] { return static_cast<float>(std::rand()) * 0x1p-31f; };
    return Utils::colorLuminance(aiColor3D{draw(), draw(), draw()});
}

/// The renderer reads a value from "params". Its editor keeps the plain value and the texture apart in "userData",
/// under the same key with a suffix.
void Set(json& plugin, const std::string& key, const char* suffix, const json& value) {
    // For "diffuse" with "_color" this sets "diffuse" in "params" and "diffuse_color" in
    // "userData". A later call with "_tex" replaces the first but leaves the second, so the plain
    // value survives beside the map. Hence plain values are set before maps.
    plugin["params"][key] = value;
    plugin["userData"][key + suffix] = value;
}

// Each plugin is created from its template, filled, and then stored as text. Changes made to the
// JSON after `Store` would not reach the dictionary.
class PluginWriter {
public:
    PluginWriter(SUAttributeDictionaryRef plugins, const OutputMaterial& output)
        : plugins(plugins), output(output), material(output.material) {}

    // For "/Oak" a translucent material becomes a two-sided plugin "/Oak" whose front is the
    // ordinary material "/Oak_base". Other types are written as "/Oak" directly. The link is a
    // name, so it does not matter which of the two is stored first.
    void Write(const std::string& mainName) {
        if (material.type == MaterialType::Translucent) {
            WriteTwoSided(mainName, mainName + "_base");
            WriteMaterial(mainName + "_base");
        } else {
            WriteMaterial(mainName);
        }
    }

private:
    void WriteTwoSided(const std::string& name, const std::string& front) {
        auto plugin = Create("Mtl2Sided", name);
        if (!plugin) return;

        // Halved, so a translucency of 0.8 is written as the grey 0.4. A translucency map later
        // replaces this in "translucency_tex" but not in "translucency".
        const std::string amount = Utils::floatToVrayColor(0.5f * material.translucency);
        (*plugin)["params"]["front"] = front;
        (*plugin)["params"]["translucency"] = amount;
        (*plugin)["userData"]["material_id_color"] = RandomIdColor();
        Set(*plugin, "translucency_tex", "_color", amount);
        SetMap(*plugin, "translucency_tex", "translucency", MapType::translucency);
        Store(*plugin);
    }

    void WriteMaterial(const std::string& name) {
        auto plugin = Create("MtlASGVIS", name);
        if (!plugin) return;

        const bool emissive = material.type == MaterialType::Emissive;
        // The material "/Oak" gets the inner plugin "/Oak/VRayBRDF", or "/Oak/Emissive" if it
        // emits light. The same text goes into "brdfs" and into the inner plugin's own name, which
        // is what links them.
        const std::string brdfName = name + (emissive ? "/Emissive" : "/VRayBRDF");
        (*plugin)["params"]["material_id_color"] = RandomIdColor();
        (*plugin)["params"]["brdfs"] = "List(" + brdfName + ")";
        if (emissive) (*plugin)["userData"]["material_type"] = "Emissive";

        if (auto brdf = Create(emissive ? "BRDFLight" : "VRayBRDF", brdfName)) {
            if (emissive) {
                FillLight(*brdf);
            } else {
                FillSurface(*brdf);
                // Bump and displacement are settings of the outer plugin, not of the BRDF. An
                // emissive material gets neither.
                FillBump(*plugin);
                FillDisplacement(*plugin);
            }
            Store(*brdf);
        }
        // Stored last because the bump and displacement steps above still change it.
        Store(*plugin);
    }

    void FillLight(json& brdf) {
        Set(brdf, "color", "_color", Utils::aiColorToVrayColor(material.emissiveColor));
        SetMap(brdf, "color", "emissive", MapType::emissiveColor);
        Set(brdf, "colorMultiplier", "_float", material.emissiveIntensity);
        // Transparency is the reverse of opacity: an opacity of 0.75 is written as 0.25.
        Set(brdf, "transparency", "_color", Utils::floatToVrayColor(1 - material.opacity));
    }

    void FillSurface(json& brdf) {
        Set(brdf, "diffuse", "_color", Utils::aiColorToVrayColor(material.diffuseColor));
        SetMap(brdf, "diffuse", "diffuse", MapType::diffuse);

        Set(brdf, "opacity", "_float", material.opacity);
        // Without an opacity map, the editor data turns on opacity from alpha. The plain opacity
        // set above stays in force in both places.
        if (!SetMap(brdf, "opacity", "opacity", MapType::opacity)) brdf["userData"]["opacity_from_alpha_on"] = 1;

        FillLobe(brdf, reflectionLobe);
        // Types other than Generic keep the refraction values of the template, whatever the
        // material says.
        if (material.type == MaterialType::Generic) FillLobe(brdf, refractionLobe);
        if (material.type == MaterialType::Metal) {
            Set(brdf, "fresnel_ior", "_float", "200");
            brdf["params"]["fresnel_ior_lock"] = "0";
        }
    }

    void FillLobe(json& brdf, const Lobe& lobe) {
        const std::string glossinessKey = lobe.key + "_glossiness";
        Set(brdf, lobe.key, "_color", Utils::floatToVrayColor(material.*lobe.amount));
        Set(brdf, glossinessKey, "_float", GlossinessOr(material.*lobe.glossiness, material.*lobe.amount));
        // `SetMap` comes first in the test, so the lobe's map is written even without a combiner
        // template. The plain glossiness set above stands when either is missing. The test for the
        // template also makes it valid to dereference the result of `Create` below.
        if (!SetMap(brdf, lobe.key, lobe.mapWord, lobe.map) || !templates.contains("TexCombineFloat")) return;

        const std::string word = lobe.mapWord + "Glossiness";
        // With no glossiness map, the lobe's own map drives the glossiness too. The texture is
        // named after the glossiness either way, so it does not collide with the one that `SetMap`
        // wrote.
        const std::string texture =
            WriteBitmap(brdf, word, material.HasMap(lobe.glossinessMap) ? lobe.glossinessMap : lobe.map);
        json combiner = *Create("TexCombineFloat", NameOf(brdf) + "/" + word);
        combiner["params"][glossinessKey] = texture;
        Store(combiner);
        // `Set` would not do here, as the two sides differ: the renderer gets the combiner, and
        // the editor gets the texture behind it.
        brdf["params"][glossinessKey] = NameOf(combiner);
        brdf["userData"][glossinessKey + "_tex"] = texture;
    }

    void FillBump(json& plugin) {
        if (!material.HasMap(MapType::bump)) return;
        plugin["params"]["bump_on"] = "1";
        plugin["params"]["bump_tex"] = WriteBitmap(plugin, "bump", MapType::bump);
        // A normal map needs another map type than the template's. A plain bump map leaves that
        // setting alone.
        if (material.bumpNormal) {
            plugin["params"]["map_type"] = "1";
            plugin["userData"]["map_type_cache"] = "-1";
        }
    }

    void FillDisplacement(json& plugin) {
        if (!material.HasMap(MapType::displacement)) return;
        json& params = plugin["params"];
        params["displace_on"] = "1";
        params["displace_tex"] = WriteBitmap(plugin, "displacement", MapType::displacement);
        // Other materials keep the multiplier, shift and water level of the template.
        if (material.megascans) {
            params["displace_tex_mult"] = "4";
            params["displace_shift"] = "-2";
            params["displace_water_level"] = "-10";
        }
    }

    /// Lets the map drive `key`, if the material has it.
    bool SetMap(json& plugin, const std::string& key, const std::string& word, MapType slot) {
        // False tells the caller that the plain value still stands, which `FillSurface` and
        // `FillLobe` act on.
        if (!material.HasMap(slot)) return false;
        Set(plugin, key, "_tex", WriteBitmap(plugin, word, slot));
        return true;
    }

    /// Answers the name by which `owner` refers to the texture.
    std::string WriteBitmap(const json& owner, const std::string& word, MapType slot) {
        // Maps that hold colours. The rest, such as opacity, glossiness or bump, hold amounts, and
        // the last argument below is true for them.
        const bool isColor =
            slot == MapType::diffuse || slot == MapType::emissiveColor || slot == MapType::translucency;
        SkpUtil::SUdictSetVRayBitmap(plugins, templates, NameOf(owner), word, output.Map(slot), !isColor);
        // Has to match the name under which the call above stores the texture, such as
        // "/Oak/VRayBRDF/diffuseTexBitmap".
        return NameOf(owner) + "/" + word + "TexBitmap";
    }

    // Hands out a copy, so the template set, which later exports share, stays unchanged. A missing
    // template is logged and gives an empty result, which callers must test before use.
    std::optional<json> Create(const char* pluginClass, const std::string& name) const {
        const auto found = templates.find(pluginClass);
        if (found == templates.end()) {
            Logger::Get()->error("No {} V-ray template", pluginClass);
            return std::nullopt;
        }
        std::optional<json> plugin(std::in_place, found->second);
        (*plugin)["name"] = name;
        return plugin;
    }

    static std::string NameOf(const json& plugin) { return plugin.at("name"); }

    // The plugin's own name is the key, so it must be set by now, as `Create` does. `dump` throws
    // if a text in the plugin is not valid UTF-8.
    void Store(const json& plugin) { SUdictSetStringValue(plugins, NameOf(plugin), plugin.dump()); }

    // Refers to the static set, which outlives the writer. `Get` may read the files here and then
    // throws on invalid JSON.
    const VrayTemplates::Set& templates = VrayTemplates::Get();
    SUAttributeDictionaryRef plugins;
    OutputMaterial output;
    const Material& material;
};

void WriteVrmat(SUEntityRef entity, const OutputMaterial& output, const std::string& name) {
    const Material& material = output.material;

    // The copies are made later, so the bitmaps must be looked for where `SaveMaps` will find them.
    const std::vector<fs::path> bitmapFolders =
        material.mapCopies ? material.mapCopies->SourceFolders() : std::vector{output.folder};
    // Points each bitmap to the path that its copy will have in the output folder, whether or not
    // the copy exists yet.
    const auto copyOf = [&](const fs::path& map) { return output.folder / material.GetCopyName(map); };
    const std::string text = Utils::getVRMatContent(material.vrmatPath, bitmapFolders, output.options, copyOf, name);
    SUdictSetStringValue(Dictionary(entity, "VRayVRMat"), "V-Ray for SketchUp Material Attribute", text);
}

void WritePlugins(SUEntityRef entity, const OutputMaterial& output, const std::string& mainName) {
    const SUAttributeDictionaryRef info = Dictionary(entity, "VRayInfo");
    // Must agree with the class that `PluginWriter::Write` gives to the plugin called `mainName`.
    SUdictSetStringValue(info, "class", output.material.type == MaterialType::Translucent ? "Mtl2Sided" : "MtlASGVIS");
    SUdictSetStringValue(info, "main_plugin", mainName);
    SUdictSetStringValue(info, "type", "material");
    PluginWriter(Dictionary(entity, "VRayPlugins"), output).Write(mainName);
}

}  // namespace

// With neither a vrmat path nor any template, the entity is left untouched. The plugin form puts a
// slash before the name, so "Oak" becomes "/Oak", while the vrmat form takes the name as it is.
void WriteVrayData(SUEntityRef entity, const OutputMaterial& output, const std::string& name) {
    Logger::Get()->debug("Creating the V-ray material data");
    // A material that the model had already holds the plugins of its former name, and may hold the other form, which
    // a new material would not have at all.
    if (!output.material.vrmatPath.empty()) {
        SkpUtil::RemoveDictionaries(entity, {"VRayInfo", "VRayPlugins"});
        SkpUtil::ClearDictionaries(entity, {"VRayVRMat"});
        WriteVrmat(entity, output, name);
    } else if (!VrayTemplates::Get().empty()) {
        SkpUtil::RemoveDictionaries(entity, {"VRayVRMat"});
        SkpUtil::ClearDictionaries(entity, {"VRayInfo", "VRayPlugins"});
        WritePlugins(entity, output, "/" + name);
    }
}

}  // namespace Velmora
