/*
 * Turns the materials of a SketchUp model into `Material` records and sees that their images exist
 * as files. `ConvertMaterials` first reads each material by itself, so that one failure does not
 * stop the rest, then resolves the image paths of all records together, and last writes images out
 * of the model where no file was found. The source list and `materials` run in step throughout,
 * since the last pass goes back from a record to its SketchUp texture by index.
 */
#include "VelmoraCore/model/SkpMaterials.h"

#include <algorithm>

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/materials/MaterialHelpers.h"
#include "VelmoraCore/session/Import.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Conversions.h"
#include "apputil/Logger.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

namespace Velmora {
namespace {

using namespace SkpUtil;

/// Invalid without one.
SUTextureRef TextureOf(SUMaterialRef material) {
    SUTextureRef texture;
    IsPresent(Require, SUMaterialGetTexture(material, &texture), "cannot get material texture");
    return texture;
}

// `report` decides what a failed read does: `Require` throws, while with `Check` the caller goes
// on with whatever name it has.
std::string FileNameOf(Report report, SUTextureRef texture) {
    std::string name;
    FetchText(report, texture, SUTextureGetFileName, "texture filename string", name);
    return name;
}

/// Where the material's dictionary remembers its image to be, or an empty path.
fs::path RememberedTexturePath(SUMaterialRef material) {
    SUAttributeDictionaryRef dictionary;
    Require(SUEntityGetAttributeDictionary(SUMaterialToEntity(material), "velmora", &dictionary),
            "cannot get material's velmora dictionary");

    OwnedValue value;
    Require(SUTypedValueCreate(value.Out()), "cannot create texture path value");
    const SUResult result = SUAttributeDictionaryGetValue(dictionary, "texturePath", value.Out());
    if (!IsPresent(Require, result, "cannot get texture path from dictionary")) return {};

    SUTypedValueType type{};
    std::string path;
    Require(SUTypedValueGetType(value, &type), "cannot get texture path value type");
    // An entry of another type is passed over and leaves the path empty, as a lacking entry does.
    if (type == SUTypedValueType_String) FetchText(Require, value, SUTypedValueGetString, "texture path string", path);
    return path;
}

Material ConvertMaterial(SUMaterialRef source, const std::vector<fs::path>& sourceFolders) {
    Material material;
    FetchText(Require, source, SUMaterialGetName, "material name string", material.name);
    MaterialHelpers::CleanUpName(material.name);
    material.type = MaterialHelpers::InferTypeFromName(material.name);

    if (SUColor color; IsPresent(Require, SUMaterialGetColor(source, &color), "cannot get material color")) {
        // Channels of 0 to 255 become 0 to 1, so 255 gives 1. The colour's alpha is not read here,
        // as opacity has its own call below.
        material.diffuseColor = {color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f};
    }

    if (const SUTextureRef texture = TextureOf(source)) {
        fs::path path = RememberedTexturePath(source);
        // A remembered path counts only if it starts at a root: "/maps/oak.png" stays, while
        // "maps/oak.png" or an empty path gives way to the texture's own file name, to be searched
        // for later.
        if (!path.has_root_directory()) path = FileNameOf(Require, texture);
        if (!path.empty()) material.maps[MapType::diffuse] = path;
    }

    double opacity = 1;
    Require(SUMaterialGetOpacity(source, &opacity), "cannot get material opacity");
    if (MaterialHelpers::InferRefractivenessFromName(material.name)) {
        // See-through materials of this kind carry the complement: an opacity of 0.25 becomes a
        // refraction of 0.75, and `opacity` keeps its default.
        material.refraction = 1 - static_cast<float>(opacity);
    } else {
        material.opacity = static_cast<float>(opacity);
    }

    material.vrmatPath = MaterialHelpers::FindVrmatFile(material.name, sourceFolders);
    return material;
}

void WriteEmbeddedImage(SUTextureRef texture, fs::path& map, Import& import) {
    const std::string name = FileNameOf(Check, texture);
    const fs::path file = import.CreateEmbeddedTextureTempPath(name.empty() ? map.string() : name);
    if (Check(SUTextureWriteToFile(texture, file.c_str()), "cannot write texture to " + file.string())) {
        // The record changes only once the file is written. After a failure it keeps its former
        // path and the user gets a warning.
        map = file;
    } else {
        import.Queue().PushWarning({ErrorCode::EmbeddedTextureNotWritten, name});
    }
}

}  // namespace

void ConvertMaterials(SUModelRef model, std::vector<Material>& materials, std::map<int, size_t>& materialIdToIndex,
                      Import& import) {
    const auto sources = FetchList(Require, model, SUModelGetNumMaterials, "cannot get number of materials",
                                   SUModelGetMaterials, "cannot get materials");
    if (sources.empty()) return;

    // Sized before the loop, so a material that fails still takes up its index and those after it
    // do not shift.
    materials.resize(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        Logger::Get()->info("Converting material #{}...", i);
        try {
            materials[i] = ConvertMaterial(sources[i], import.GetSourceFolders());
            materialIdToIndex[GetMaterialEntityID(sources[i])] = i;
        } catch (const std::exception& error) {
            Logger::Get()->error("Cannot create material {}: {}", i, error.what());
            import.Queue().PushError({ErrorCode::MaterialConversionFailed});
        }
    }

    // The result is compared by address below, so neither `materials` nor the `maps` in it may be
    // rebuilt before the last loop is done.
    const auto missing =
        MaterialHelpers::ConsolidateMaterialsMapPaths(materials, import.GetSourceFolders(), import.Queue(), false);

    for (size_t i = 0; i < sources.size(); ++i) {
        const auto map = materials[i].maps.find(MapType::diffuse);
        if (map == materials[i].maps.end()) continue;
        // A relative name that was found nowhere is not to be looked up in the working folder either.
        boost::system::error_code unreachable;
        if (std::ranges::find(missing, &map->second) != missing.end() ||
            !fs::is_regular_file(map->second, unreachable)) {
            WriteEmbeddedImage(TextureOf(sources[i]), map->second, import);
        }
    }
}

}  // namespace Velmora
