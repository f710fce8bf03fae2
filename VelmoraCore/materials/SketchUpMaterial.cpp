/*
 * Writes a Material into a SketchUp material through the SketchUp C API. After the name, toSU
 * tries the main maps in order of preference, falls back to a colour when none can be shown, and
 * then applies the opacity. The data for the chosen render engines goes last, onto the entity of
 * the same material. A failed SketchUp call does not end the work, and the paths of unreadable
 * main maps are collected on the way and returned.
 */
#include <algorithm>

#include <boost/container/static_vector.hpp>

#include "VelmoraCore/materials/RenderData.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/util/Colors.h"
#include "VelmoraCore/util/FilePaths.h"
#include "apputil/Logger.h"
#include "apputil/Paths.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;
using Velmora::SkpUtil::Check;

namespace Velmora {
namespace {

constexpr double tileInches = 10;

/// The maps that SketchUp may show, the preferred one first.
boost::container::static_vector<MapType, 2> MainMaps(const Material& material) {
    // The capacity is fixed at two, which the two pushes below can just fill. Another candidate
    // slot needs a larger one.
    boost::container::static_vector<MapType, 2> slots;
    // An Emissive material with both maps offers the emissive colour first and the diffuse map
    // second. For other types an emissive colour map is not considered.
    if (material.type == MaterialType::Emissive && material.HasMap(MapType::emissiveColor)) {
        slots.push_back(MapType::emissiveColor);
    }
    if (material.HasMap(MapType::diffuse)) slots.push_back(MapType::diffuse);
    return slots;
}

/// SketchUp keeps texture coordinates only under a texture, and the renderers need them for maps that it cannot show.
bool NeedsTextureCoordinates(const Material& material) {
    using enum MapType;
    constexpr MapType slots[] = {bump,       displacement, opacity, reflection, reflectionGlossiness,
                                 refraction, translucency};
    // An entry in the slot is enough, whether or not its file can be read. The intensity map
    // matters for Emissive materials alone, and a ".vrmat" file counts by itself, because its
    // bitmaps are not entries in `maps`.
    return std::ranges::any_of(slots, [&](MapType slot) { return material.HasMap(slot); }) ||
           (material.type == MaterialType::Emissive && material.HasMap(emissiveIntensity)) ||
           !material.vrmatPath.empty();
}

// The answer can be without a texture when the file cannot be read, so SetImage tests it before
// use.
SkpUtil::OwnedTexture CreateTexture(const fs::path& image, std::string_view failure) {
    SkpUtil::OwnedTexture texture;
    Check(SUTextureCreateFromFile(texture.Out(), image.c_str(), tileInches, tileInches), failure);
    return texture;
}

// A SketchUp material takes ownership of the texture it is given. The handle therefore lets go
// only once the call has succeeded; after a failure it still owns the texture and releases it.
void SetTexture(SUMaterialRef handle, SkpUtil::OwnedTexture texture, std::string_view failure) {
    if (Check(SUMaterialSetTexture(handle, texture), failure)) texture.Disown();
}

/// Shows the first main map that can be read, and lists those before it that cannot. False when there is none, which
/// leaves the material untouched.
bool SetImage(SUMaterialRef handle, const Material& material, const Options& options,
              std::vector<fs::path>& unreadable) {
    // If an Emissive material has an unreadable emissive colour map and a good diffuse map, the
    // diffuse map is shown and only the first path is listed.
    for (const MapType slot : MainMaps(material)) {
        Logger::Get()->debug("Creating the main diffuse/emissive texture");
        const fs::path& image = material.GetMapPath(slot);
        SkpUtil::OwnedTexture texture = CreateTexture(image, "cannot create diffuse texture from file");
        if (!texture) {
            Logger::Get()->warn("Cannot read map {}, the material is written without it", image);
            unreadable.push_back(image);
            continue;
        }

        // Whoever reopens the model looks for the image by this name, and must find its copy or the map itself, not a
        // namesake beside the model.
        const std::string name = options.copyMaps ? material.GetCopyName(image).string() : Utils::PathToUtf8(image);
        // The name has to be set before the next line, which moves the texture out of this handle.
        Check(SUTextureSetFileName(texture, name.c_str()), "cannot name texture");
        SetTexture(handle, std::move(texture), "cannot set material texture");
        Check(SUMaterialSetType(handle, SUMaterialType_Textured), "cannot set material Textured type");
        return true;
    }
    return false;
}

void SetColor(SUMaterialRef handle, const Material& material) {
    // The dummy image is there only to carry the texture coordinates; the look still comes from
    // the colour set at the end, which both branches share.
    if (NeedsTextureCoordinates(material)) {
        Logger::Get()->debug("Creating a UV-preserving texture");
        Check(SUMaterialSetType(handle, SUMaterialType_ColorizedTexture),
              "cannot set material type to ColorizedTexture");
        const fs::path image = BrennickUtil::Paths::InCoreDir("core_assets") /
                               (material.vrmatPath.empty() ? "dummy.png" : "dummy_vray.png");
        SetTexture(handle, CreateTexture(image, "cannot create dummy diffuse texture from file"),
                   "cannot set material dummy texture");
    } else {
        Logger::Get()->debug("Creating a simple colored material");
        Check(SUMaterialSetType(handle, SUMaterialType_Colored), "cannot set material type to Colored");
    }

    const bool emissive = material.type == MaterialType::Emissive;
    const SUColor color = Utils::aiColorToSUColor(emissive ? material.emissiveColor : material.diffuseColor);
    Check(SUMaterialSetColor(handle, &color), "cannot set material color");
}

void SetOpacity(SUMaterialRef handle, const Material& material) {
    // Refraction alone makes only a Generic material see-through: a Metal with refraction 0.8 and
    // opacity 1 returns here and is left opaque.
    const bool seeThrough = material.opacity < 1 || (material.type == MaterialType::Generic && material.refraction > 0);
    if (!seeThrough) return;

    // The lower of the two values wins. Refraction 0.75 with opacity 1 gives min(0.25, 1) = 0.25,
    // and refraction 0.25 with opacity 0.5 gives min(0.75, 0.5) = 0.5.
    const float opacity = std::min(1 - material.refraction, material.opacity);
    Logger::Get()->debug("Setting material opacity to {}", opacity);
    Check(SUMaterialSetOpacity(handle, opacity), "cannot set material opacity");
    Check(SUMaterialSetUseOpacity(handle, true), "cannot set material use opacity");
}

}  // namespace

std::vector<fs::path> Material::toSU(SUMaterialRef material, const std::string& suName, const fs::path& folder,
                                     bool vray, bool thea, bool enscape, const Options& options) const {
    Check(SUMaterialSetName(material, suName.c_str()), "cannot name material");
    // Without an image to show, the material keeps the colour that its file gave it.
    std::vector<fs::path> unreadable;
    // SetImage leaves the material untouched when it answers false, so SetColor can choose the
    // type and texture from scratch.
    if (!SetImage(material, *this, options, unreadable)) SetColor(material, *this);
    SetOpacity(material, *this);

    const SUEntityRef entity = SUMaterialToEntity(material);
    // This holds references to the material, the folder and the options, so the writers may use it
    // during this call but must not keep it.
    const OutputMaterial output{*this, folder, options};
    if (vray) WriteVrayData(entity, output, suName);
    if (thea) WriteTheaData(entity, output);
    if (enscape) WriteEnscapeData(entity, output);
    return unreadable;
}

}  // namespace Velmora
