/*
 * Turns the materials of an Assimp scene into the program's own records. One image resolver and
 * one folder list serve the whole scene, while a fresh reader handles each material. It reads the
 * name first, because the first guess at the type, the choice between opacity and refraction and
 * the search for a ".vrmat" file depend on it. Standard Assimp keys and raw properties then fill
 * the fields, and later steps can replace the type. Map paths are consolidated and names made
 * unique only once the whole list exists.
 */
#include "VelmoraCore/materials/AssimpMaterials.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_set>

#include <assimp/scene.h>
#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/materials/MaterialHelpers.h"
#include "VelmoraCore/util/Colors.h"
#include "VelmoraCore/util/FilePaths.h"
#include "VelmoraCore/util/ModelFolders.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;
using BrennickUtil::Contains;
using BrennickUtil::LastPathElement;
using BrennickUtil::Logger;
using BrennickUtil::ToLowerCase;

namespace Velmora {
namespace {

/// Lower-case words that the key of a raw property must all contain.
using Keywords = std::initializer_list<std::string_view>;

/// Turns the text by which a material names an image into a path.
class ImageNames {
public:
    ImageNames(const aiScene& scene, const SceneSource& source)
        : embedded(scene.mTextures, scene.mNumTextures), source(source) {
        // For other formats the set stays empty, so `ToPath` does no more than resolve an index.
        if (source.extension != ".fbx") return;
        for (const aiTexture* image : embedded) extracted.insert(LastPathElement(image->mFilename.C_Str()));
    }

    // Gives a path on disk only for an image known to be embedded in an FBX file and found beside
    // the model. Any other text comes back as a name, with an index such as "*2" already replaced.
    fs::path ToPath(const std::string& text) const {
        const std::string name = ResolveIndex(text);
        const std::string file = LastPathElement(name);
        if (!extracted.contains(file)) return name;

        // A search by name alone could come upon the "image.png" of a neighbouring model first. Beside a link are
        // the images extracted from it; beside the file it leads to may be those of an earlier opening.
        fs::path written = name;
        Utils::ConvertDirectorySeparators(written);
        for (const fs::path& model : source.files) {
            const fs::path folder = model.parent_path();
            // For "/models/car.fbx" and the text "tex/wood.png" this tries "/models/tex/wood.png",
            // then "/models/car.fbm/wood.png". A text with a root directory is tried as it stands
            // instead of below the model's folder.
            for (const fs::path& path : {written.has_root_directory() ? written : folder / written,
                                         folder / (model.stem().string() + ".fbm") / file}) {
                if (boost::system::error_code ignored; fs::is_regular_file(path, ignored)) return path;
            }
        }
        return name;
    }

private:
    /// "*2" stands for the third embedded image.
    std::string ResolveIndex(const std::string& text) const {
        if (!text.starts_with('*')) return text;
        size_t index = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data() + 1, end, index);
        // The whole rest must be a number within range. With three images "*", "*2x" and "*3" come
        // back unchanged, as does the index of an image without a file name.
        if (error != std::errc() || stop != end || index >= embedded.size()) return text;
        return embedded[index]->mFilename.length > 0 ? embedded[index]->mFilename.C_Str() : text;
    }

    // A view of the scene's own array, so the scene must outlive this object, and so must
    // `source`.
    std::span<aiTexture* const> embedded;
    const SceneSource& source;
    std::unordered_set<std::string> extracted;
};

/// Reads one material: Assimp's standard keys first, then the raw properties of the program that wrote the file.
class MaterialReader {
public:
    MaterialReader(size_t index, const aiMaterial& input, const SceneSource& source,
                   const std::vector<fs::path>& folders, const ImageNames& images)
        : index(index), input(input), source(source), folders(folders), images(images) {}

    // Moves the result out, so a reader serves one call. The order of steps decides the type: the
    // name suggests one, emission can replace it before the reflection step asks for metal, and
    // translucency comes last and overrides both.
    Material Read() && {
        ReadName();
        result.type = MaterialHelpers::InferTypeFromName(result.name);
        ReadBump();
        result.diffuseColor = Color(AI_MATKEY_COLOR_DIFFUSE).value_or(aiColor3D());
        // Each inner list is one fallback, tried in the order given. All of its words must occur
        // in the same property key.
        ReadMap(MapType::diffuse, aiTextureType_DIFFUSE, {{"diffusecolor", "file"}, {"diffuse", "texmap", "file"}});
        ReadMap(MapType::displacement, aiTextureType_DISPLACEMENT, {{"displac", "texmap", "file"}});
        ReadEmission();
        ReadReflection();
        ReadTransparency();
        ReadTranslucency();
        // Looks up the name as read and cleaned, before duplicates among the materials are
        // renamed.
        result.vrmatPath = MaterialHelpers::FindVrmatFile(result.name, folders);
        return std::move(result);
    }

private:
    void ReadName() {
        aiString name;
        if (aiGetMaterialString(&input, AI_MATKEY_NAME, &name) != aiReturn_SUCCESS) {
            result.name = "Unnamed";
            Logger::Get()->warn("Material #{}: cannot get name, will be named \"{}\"", index, result.name);
            return;
        }
        result.name = Utils::stringToUTF8(name.C_Str());
        MaterialHelpers::CleanUpName(result.name);
    }

    // A normal map wins over a height map, which is looked for only when the first search leaves
    // the slot empty.
    void ReadBump() {
        if (ReadMap(MapType::bump, aiTextureType_NORMALS, {{"normal", "texmap", "file"}})) {
            result.bumpNormal = true;
        } else if (ReadMap(MapType::bump, aiTextureType_HEIGHT, {{"bump", "file"}, {"bump", "texmap", "file"}})) {
            // Some files keep a normal map in the height slot, so the path decides:
            // "Wood_Normal.png" counts as one. The folders in the path are searched as well.
            result.bumpNormal = Contains(ToLowerCase(result.GetMapPath(MapType::bump).string()), "norm");
        }
    }

    void ReadEmission() {
        result.emissiveColor = Color(AI_MATKEY_COLOR_EMISSIVE).value_or(aiColor3D());
        const bool hasMap = ReadMap(MapType::emissiveColor, aiTextureType_EMISSIVE, {});
        // Either a map or a colour that is not black is enough, whatever type the name suggested.
        if (hasMap || !result.emissiveColor.IsBlack()) result.type = MaterialType::Emissive;
    }

    // The first source that exists settles the amount: full reflection for metal, then the
    // brightness of the specular colour, then the two raw properties in turn. If none is there,
    // the default of `Material` remains.
    void ReadReflection() {
        if (result.type == MaterialType::Metal) {
            result.reflection = 1;
        } else if (const auto specular = Color(AI_MATKEY_COLOR_SPECULAR)) {
            result.reflection = Utils::colorLuminance(*specular);
        } else if (!findFloatProp(result.reflection, "$raw.3dsMax|basic|reflection")) {
            findFloatProp(result.reflection, "$raw.3dsMax|CoronaMtlPb|levelReflect");
        }
        ReadMap(MapType::reflection, aiTextureType_SPECULAR,
                {{"reflectioncolor", "file"}, {"reflect", "texmap", "file"}});
        findMapProp(MapType::reflectionGlossiness, {"reflect", "gloss", "texmap", "file"});
    }

    void ReadTransparency() {
        ReadMap(MapType::opacity, aiTextureType_OPACITY, {{"transparentcolor", "file"}, {"opacity", "texmap", "file"}});
        findMapProp(MapType::refraction, {"refract", "texmap", "file"});

        // Stays 1, fully opaque, when the material has no such key.
        float opacity = 1;
        aiGetMaterialFloat(&input, AI_MATKEY_OPACITY, &opacity);
        result.refraction = Transmission();
        // The name decides what a low opacity means. With opacity 0.3 and no transmission, a name
        // that suggests refraction gives refraction 0.7 and leaves `opacity` at its default; any
        // other name gives opacity 0.3.
        if (MaterialHelpers::InferRefractivenessFromName(result.name)) {
            result.refraction = std::max(result.refraction, 1 - opacity);
        } else {
            result.opacity = opacity;
        }

        // These come last because they override what the standard keys gave. A missing property
        // changes nothing, and where both refraction properties exist the second one stands.
        findFloatProp(result.opacity, "$raw.3dsMax|CoronaMtlPb|levelOpacity");
        findFloatProp(result.refraction, "$raw.3dsMax|basic|refraction");
        findFloatProp(result.refraction, "$raw.3dsMax|CoronaMtlPb|levelRefract");
    }

    // The brightness of the transparent colour, or 0 without one.
    float Transmission() const {
        const auto color = Color(AI_MATKEY_COLOR_TRANSPARENT);
        if (!color) return 0;
        if (source.extension != ".obj") return Utils::colorLuminance(*color);

        // Most writers put "Tf 1 1 1" on opaque materials.
        Logger::Get()->warn("Material #{}: ignoring the \"Tf\" attribute in obj files", index);
        return 0;
    }

    void ReadTranslucency() {
        float& amount = result.translucency;
        // The first property counts by its mere presence, even at 0, and then the second is not
        // read. The second makes a material translucent only above 0.
        const bool hasAmount = findFloatProp(amount, "$raw.3dsMax|VRay2SidedMtl parameters|translucency") ||
                               (findFloatProp(amount, "$raw.3dsMax|CoronaMtlPb|levelTranslucency") && amount > 0);
        const bool hasMap = findMapProp(MapType::translucency, {"translucency", "texmap", "file"});
        if (hasAmount || hasMap) result.type = MaterialType::Translucent;
    }

    /// Fills the slot from the standard texture, or else from the first fallback that gives a file.
    bool ReadMap(MapType slot, aiTextureType textureType, std::initializer_list<Keywords> fallbacks) {
        // Fills the slot only with a valid path. After that the fallbacks are tried until one
        // succeeds, and an empty list leaves the standard texture as the sole source.
        tryAssignTexturePath(textureType, slot);
        return result.HasMap(slot) ||
               std::ranges::any_of(fallbacks, [&](Keywords keywords) { return findMapProp(slot, keywords); });
    }

    void tryAssignTexturePath(aiTextureType textureType, MapType slot) {
        spdlog::logger& log = *Logger::Get();
        const int type = textureType;
        log.debug("Material #{}: looking for texture type {}...", index, type);

        aiString text;
        if (aiGetMaterialTexture(&input, textureType, 0, &text) != aiReturn_SUCCESS || text.length == 0) {
            log.debug("Material #{}: no {} texture", index, type);
            return;
        }

        const fs::path path = images.ToPath(text.C_Str());
        boost::system::error_code error;
        if (Utils::IsPathValid(path, error)) {
            result.maps[slot] = path;
            log.debug("Material #{}: found {} texture at {}", index, type, path);
            return;
        }

        // Logged before the next check, which reuses `error` and would overwrite the reason.
        log.error("Material #{}: invalid {} texture path ({}), {}", index, type, path, error.message());
        // The folder part may be all that is invalid, so the bare file name is kept for the later
        // search through the model's folders.
        if (const fs::path file = LastPathElement(path.string()); !file.empty() && Utils::IsPathValid(file, error)) {
            result.maps[slot] = file;
            log.warn("Material #{}: falling back to filename {}", index, file);
        }
    }

    /// Only the first property with all the keywords counts, even when it names no file.
    bool findMapProp(MapType slot, Keywords keywords) {
        const aiMaterialProperty* property = FindProperty(aiPTI_String, [&](const std::string& key) {
            return std::ranges::all_of(keywords, [&](std::string_view word) { return Contains(key, word); });
        });
        if (!property) return false;

        aiString text;
        // Asks with the key, semantic and index of the property found, so that Assimp decodes its
        // stored string. If that fails, the text stays empty and counts as no map.
        aiGetMaterialString(&input, property->mKey.C_Str(), property->mSemantic, property->mIndex, &text);
        if (text.length == 0) return false;

        const fs::path path = images.ToPath(text.C_Str());
        if (boost::system::error_code error; !Utils::IsPathValid(path, error)) {
            Logger::Get()->error("Invalid texture path ({}): {}", path, error.message());
            return false;
        }
        result.maps[slot] = path;
        return true;
    }

    /// Whether the property is there. Only a single number or a colour changes `value`.
    bool findFloatProp(float& value, std::string_view wanted) const {
        // Keys are compared in lower case on both sides, so callers can write them in their usual
        // spelling.
        const std::string lowered = ToLowerCase(wanted);
        const aiMaterialProperty* property =
            FindProperty(aiPTI_Float, [&](const std::string& key) { return key == lowered; });
        if (!property) return false;

        // The length tells the kinds apart: one float is a number, three are a colour, reduced to
        // its brightness. The bytes are copied because the raw buffer need not be aligned for
        // floats.
        if (property->mDataLength == sizeof(float)) {
            std::memcpy(&value, property->mData, sizeof value);
        } else if (float rgb[3]; property->mDataLength == sizeof rgb) {
            std::memcpy(rgb, property->mData, sizeof rgb);
            value = Utils::colorLuminance(rgb[0], rgb[1], rgb[2]);
        }
        return true;
    }

    // The first match in the material's own order, or null. The pointer belongs to the scene.
    const aiMaterialProperty* FindProperty(aiPropertyTypeInfo type, const auto& matchesLowerCaseKey) const {
        for (const aiMaterialProperty* property : std::span(input.mProperties, input.mNumProperties)) {
            if (property->mType == type && matchesLowerCaseKey(ToLowerCase(property->mKey.C_Str()))) return property;
        }
        return nullptr;
    }

    // The `AI_MATKEY_...` macros expand to these three arguments, which is why callers seem to
    // pass just one. Alpha is dropped.
    std::optional<aiColor3D> Color(const char* key, unsigned semantic, unsigned keyIndex) const {
        aiColor4D color;
        if (aiGetMaterialColor(&input, key, semantic, keyIndex, &color) != aiReturn_SUCCESS) return std::nullopt;
        return aiColor3D(color.r, color.g, color.b);
    }

    size_t index;
    // The references are not owned. `convertMaterials` keeps their targets alive for as long as
    // each reader exists.
    const aiMaterial& input;
    const SceneSource& source;
    const std::vector<fs::path>& folders;
    const ImageNames& images;
    // Starts with the defaults of `Material`, which remain wherever a step finds nothing.
    Material result;
};

}  // namespace

std::vector<Material> convertMaterials(const aiScene& scene, const SceneSource& source, ErrorQueue& queue) {
    const ImageNames images(scene, source);
    const std::vector<fs::path> folders = Utils::ModelFolders(source.files);
    // Sized in advance, so that a record keeps the index of its scene material even when an
    // earlier one fails.
    std::vector<Material> materials(scene.mNumMaterials);
    for (size_t i = 0; i < materials.size(); ++i) {
        Logger::Get()->info("Converting material #{}...", i);
        try {
            // Assigned only after the whole read succeeds, so a failure leaves a default record
            // rather than a half-filled one, and the loop goes on.
            materials[i] = MaterialReader(i, *scene.mMaterials[i], source, folders, images).Read();
        } catch (const std::exception& failure) {
            Logger::Get()->error("Cannot create material {}: {}", i, failure.what());
            queue.PushError({ErrorCode::MaterialConversionFailed, ""});
        }
    }
    MaterialHelpers::ConsolidateMaterialsMapPaths(materials, folders, queue, true);
    Utils::RemoveDuplicateMaterialNames(materials);
    return materials;
}

}  // namespace Velmora
