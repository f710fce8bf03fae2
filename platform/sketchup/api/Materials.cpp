/*
 * Serves the material and texture calls by resolving a handle and then reading or changing the
 * object behind it. A created material or texture starts as a claim in `Loose`. Setting a texture
 * moves it from there into the material, or copies it when there is no claim to take. A material
 * only lends its texture: the handle names the material and its texture generation, and each
 * change of texture raises that generation, which ends the handles lent before.
 */
#include <cmath>

#include "platform/sketchup/api/Handles.h"
#include "platform/sketchup/model/Pictures.h"

using namespace skp;
using namespace skp::api;

namespace {

/// One that a material lent is gone once the material's texture changes.
Texture& ResolveTexture(SUTextureRef ref) {
    // Both sorts of handle carry the texture type, but only one that is not lent points at a
    // texture. A lent one points at the material, so the bit has to be tested before the cast.
    if (!IsLent(ref)) return ObjectOf<Texture>(ref, SURefType_Texture);
    const Material& holder = ObjectOf<Material>(ref, SURefType_Texture);
    // A handle lent at generation 3 fails once the texture was replaced and the generation is 4,
    // even though the material has a texture again.
    Require(holder.texture && ref.generation == holder.textureGeneration, SU_ERROR_INVALID_INPUT);
    return *holder.texture;
}

// Setting `texture` without raising the generation would let old handles reach the new texture, so
// both happen here. Null removes the texture.
void ChangeTexture(Material& material, std::shared_ptr<Texture> texture) {
    material.texture = std::move(texture);
    ++material.textureGeneration;
}

}  // namespace

SUResult SUMaterialCreate(SUMaterialRef* material) {
    return Call([&] { Loose::Create(material, SURefType_Material, std::make_shared<Material>()); });
}

SUResult SUMaterialRelease(SUMaterialRef* material) {
    return Loose::Release(material);
}

SUEntityRef SUMaterialToEntity(SUMaterialRef material) {
    return View<SUEntityRef>(material);
}

SUMaterialRef SUMaterialFromEntity(SUEntityRef entity) {
    return ViewIf<SUMaterialRef>(entity, SURefType_Material);
}

SUResult SUMaterialGetName(SUMaterialRef material, SUStringRef* name) {
    return Call([&] { TextOut(name) = Resolve(material).name; });
}

SUResult SUMaterialSetName(SUMaterialRef material, const char* name) {
    return Call([&] {
        Material& named = Resolve(material);
        // A material in a model is renamed through the model; only one without a model has its
        // name set directly.
        if (named.model)
            named.model->Rename(named, TextIn(name));
        else
            named.name = TextIn(name);
    });
}

SUResult SUMaterialSetType(SUMaterialRef material, SUMaterialType type) {
    return Call([&] {
        Material& changed = Resolve(material);
        Require(type <= SUMaterialType_ColorizedTexture, SU_ERROR_OUT_OF_RANGE);
        changed.type = static_cast<Material::Type>(type);
        // Only the plain colored type drops the texture. The other types leave it, and the handles
        // lent for it, as they are.
        if (type == SUMaterialType_Colored && changed.texture) ChangeTexture(changed, nullptr);
    });
}

SUResult SUMaterialGetColorizeType(SUMaterialRef material, SUMaterialColorizeType* type) {
    return Call([&] { Out(type) = static_cast<SUMaterialColorizeType>(Resolve(material).colorize); });
}

SUResult SUMaterialSetColorizeType(SUMaterialRef material, SUMaterialColorizeType type) {
    return Call([&] {
        Require(type == SUMaterialColorizeType_Shift || type == SUMaterialColorizeType_Tint, SU_ERROR_OUT_OF_RANGE);
        Resolve(material).colorize = static_cast<Material::Colorize>(type);
    });
}

SUResult SUMaterialGetColor(SUMaterialRef material, SUColor* color) {
    return Call([&] {
        const std::optional<Color>& own = Resolve(material).color;
        if (!own) return SU_ERROR_NO_DATA;
        Out(color) = {own->red, own->green, own->blue, own->alpha};
        return SU_ERROR_NONE;
    });
}

SUResult SUMaterialSetColor(SUMaterialRef material, const SUColor* color) {
    return Call([&] {
        const auto [red, green, blue, alpha] = In(color);
        Resolve(material).color = Color{red, green, blue, alpha};
    });
}

SUResult SUMaterialGetOpacity(SUMaterialRef material, double* opacity) {
    return Call([&] {
        const Material& asked = Resolve(material);
        // The stored opacity is ignored, not lost, while it is unused: 0.3 reads as 1 until
        // `useOpacity` is set, then as 0.3.
        Out(opacity) = asked.useOpacity ? asked.opacity : 1;
    });
}

SUResult SUMaterialSetOpacity(SUMaterialRef material, double opacity) {
    return Call([&] {
        // `std::clamp` would pass a NaN through, since its comparisons with one are false. Other
        // values are pulled into range, so 1.7 is stored as 1.
        Require(!std::isnan(opacity), SU_ERROR_INVALID_ARGUMENT);
        Resolve(material).opacity = std::clamp(opacity, 0.0, 1.0);
    });
}

SUResult SUMaterialSetUseOpacity(SUMaterialRef material, bool use) {
    return Call([&] { Resolve(material).useOpacity = use; });
}

SUResult SUMaterialGetTexture(SUMaterialRef material, SUTextureRef* texture) {
    return Call([&] {
        Material& holder = Resolve(material);
        return OutIfAny(texture, holder.texture
                                     ? LentRef<SUTextureRef>(&holder, 0, SURefType_Texture, holder.textureGeneration)
                                     : SUTextureRef{});
    });
}

SUResult SUMaterialSetTexture(SUMaterialRef material, SUTextureRef texture) {
    return Call([&] {
        Material& changed = Resolve(material);
        const Texture& given = ResolveTexture(texture);
        // Setting the texture that the material has already, as through its own lent handle,
        // changes nothing: color, tile and generation stay.
        if (changed.texture.get() == &given) return;

        // One that another material owns already is copied.
        auto taken = std::static_pointer_cast<Texture>(Loose::Take(texture));
        if (!taken) taken = std::make_shared<Texture>(given);
        // The tile of the replaced texture wins over that of the new one. A texture created with 2
        // by 3 ends up as 5 by 5 if the old one had that. The first texture of a material keeps
        // its own.
        if (changed.texture) taken->tile = changed.texture->tile;
        if (changed.type != Material::Type::ColorizedTexture) changed.color.reset();
        ChangeTexture(changed, std::move(taken));
    });
}

SUResult SUTextureCreateFromFile(SUTextureRef* texture, const char* path, double sScale, double tScale) {
    return Call([&] {
        // Refuses zero, infinite, NaN and subnormal scales. Negative ones pass.
        Require(std::isnormal(sScale) && std::isnormal(tScale), SU_ERROR_INVALID_ARGUMENT);
        const auto created = std::make_shared<Texture>(LoadTexture(&In(path)));
        created->tile = {sScale, tScale};
        Loose::Create(texture, SURefType_Texture, created);
    });
}

// Ends the caller's claim and clears the handle. For a lent handle there is no claim to end, so
// the material keeps its texture.
SUResult SUTextureRelease(SUTextureRef* texture) {
    return Loose::Release(texture);
}

SUResult SUTextureGetFileName(SUTextureRef texture, SUStringRef* name) {
    return Call([&] { TextOut(name) = ResolveTexture(texture).fileName; });
}

SUResult SUTextureSetFileName(SUTextureRef texture, const char* name) {
    return Call([&] { ResolveTexture(texture).fileName = TextIn(name); });
}

SUResult SUTextureWriteToFile(SUTextureRef texture, const char* path) {
    return Call([&] {
        const auto& bitmap = ResolveTexture(texture).bitmap;
        Require(bitmap && !bitmap->bytes.empty(), SU_ERROR_NO_DATA);
        WriteBitmap(*bitmap, &In(path));
    });
}
