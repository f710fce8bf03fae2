#include "platform/fbx/upgrade/Surfaces.h"

#include <algorithm>
#include <set>
#include <span>

namespace Fbx {
namespace {

constexpr std::string_view diffuse = "DiffuseColor";

const LegacyObject* At(const LegacyObject::List& list, int32_t index) {
    return static_cast<size_t>(index) < list.size() ? list[index] : nullptr;
}

/// The first texture for a property stays. Of a stack of textures only the lowest is kept.
void AddTexture(Surface& surface, std::string_view property, const LegacyObject* texture) {
    if (texture && texture->Is("LayeredTexture")) texture = At(texture->textures, 0);
    if (texture && texture->Is("Texture")) surface.textures.emplace(property, texture);
}

Surface Resolve(const Look& look, const LegacyMesh& mesh, const LegacyObject& model,
                const LegacyObject::List& materials) {
    Surface surface{At(materials, look.material), {}};
    for (const auto& [property, index] : look.textures) AddTexture(surface, property, At(model.textures, index));
    if (surface.material) {
        for (const auto& [property, texture] : surface.material->propertyTextures) {
            AddTexture(surface, property, texture);
        }
        AddTexture(surface, diffuse, At(surface.material->textures, 0));
    }
    // Without layers nothing says where a model's textures go, unless there is one for each material.
    if (!mesh.hasTextureLayers && surface.textures.empty() &&
        model.textures.size() == std::max<size_t>(materials.size(), 1)) {
        AddTexture(surface, diffuse, At(model.textures, look.material));
    }
    return surface;
}

/// FBX 6 keeps materials with the mesh, so an exporter that meets instances with different ones pools them all on the
/// first. This gives those that are the first one's own, or nothing when the materials were not pooled.
LegacyObject::List UnpoolMaterials(const LegacyMesh& mesh, const LegacyObject::List& instances) {
    std::set<const LegacyObject*> ofOthers;
    for (const LegacyObject* other : std::span(instances).subspan(1)) {
        ofOthers.insert(other->materials.begin(), other->materials.end());
    }
    LegacyObject::List own = instances.front()->materials;
    const size_t pooled = std::erase_if(own, [&](const LegacyObject* material) { return ofOthers.contains(material); });
    const bool suffice = std::ranges::all_of(mesh.looks, [&](const Look& look) { return At(own, look.material); });
    return pooled > 0 && pooled == ofOthers.size() && suffice ? own : LegacyObject::List();
}

}  // namespace

std::vector<std::vector<Surface>> ResolveSurfaces(const LegacyMesh& mesh, const LegacyObject::List& instances) {
    const LegacyObject::List unpooled = UnpoolMaterials(mesh, instances);
    std::vector<std::vector<Surface>> surfaces;
    for (const LegacyObject* model : instances) {
        std::vector<Surface>& ofModel = surfaces.emplace_back();
        for (const Look& look : mesh.looks) {
            ofModel.push_back(Resolve(look, mesh, *model, unpooled.empty() ? model->materials : unpooled));
        }
    }
    return surfaces;
}

}  // namespace Fbx
