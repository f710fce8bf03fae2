/*
 * Maps attribute names to accessors that read and write the fields and map paths of a material. A
 * lookup by name yields a variant whose alternative is the attribute's kind; callers visit it or
 * ask for one kind, then use the accessor on whatever material they hold. The accessors keep no
 * state of a material, so the one constant table serves every lookup.
 */
#include "VelmoraCore/automations/Attributes.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace Velmora {
namespace {

// Names must match in full, case included. The accessor type of an entry decides its kind. A path
// entry without a slot stands for `vrmatPath`, a field of its own outside `maps`.
constexpr std::pair<std::string_view, Attribute> attributes[] = {
    {"name", StringAttribute{{&Material::name}}},
    {"type", MatTypeAttribute{{&Material::type}}},
    {"bumpNormal", BoolAttribute{{&Material::bumpNormal}}},
    {"diffuseColor", ColorAttribute{{&Material::diffuseColor}}},
    {"emissiveColor", ColorAttribute{{&Material::emissiveColor}}},
    {"emissiveIntensity", NumberAttribute{{&Material::emissiveIntensity}}},
    {"opacity", NumberAttribute{{&Material::opacity}}},
    {"reflection", NumberAttribute{{&Material::reflection}}},
    {"reflectionGlossiness", NumberAttribute{{&Material::reflectionGlossiness}}},
    {"refraction", NumberAttribute{{&Material::refraction}}},
    {"refractionGlossiness", NumberAttribute{{&Material::refractionGlossiness}}},
    {"translucency", NumberAttribute{{&Material::translucency}}},
    {"bumpMapPath", PathAttribute{MapType::bump}},
    {"diffuseMapPath", PathAttribute{MapType::diffuse}},
    {"displacementMapPath", PathAttribute{MapType::displacement}},
    {"emissiveColorMapPath", PathAttribute{MapType::emissiveColor}},
    {"emissiveIntensityMapPath", PathAttribute{MapType::emissiveIntensity}},
    {"opacityMapPath", PathAttribute{MapType::opacity}},
    {"reflectionMapPath", PathAttribute{MapType::reflection}},
    {"reflectionGlossinessMapPath", PathAttribute{MapType::reflectionGlossiness}},
    {"refractionMapPath", PathAttribute{MapType::refraction}},
    {"refractionGlossinessMapPath", PathAttribute{MapType::refractionGlossiness}},
    {"vrmatPath", PathAttribute{std::nullopt}},
};

}  // namespace

const boost::filesystem::path* fetchMapPath(const Material& material, MapType type) {
    // `find` rather than `[]`, which would insert an entry and cannot be used on a const material.
    const auto map = material.maps.find(type);
    return map == material.maps.end() ? nullptr : &map->second;
}

boost::filesystem::path& fetchOrCreateMapPath(Material& material, MapType type) {
    return material.maps[type];
}

std::string PathAttribute::Get(const Material& material) const {
    if (!slot) return material.vrmatPath.string();
    const boost::filesystem::path* path = fetchMapPath(material, *slot);
    return path ? path->string() : std::string();
}

void PathAttribute::Set(Material& material, std::string value) const {
    if (!slot) {
        material.vrmatPath = std::move(value);
    } else if (value.empty()) {
        // An empty path is no map: a renderer would be sent the output's folder as its image.
        material.maps.erase(*slot);
    } else {
        // The entry is made first if it is missing, then overwritten, so no empty path is left
        // behind.
        fetchOrCreateMapPath(material, *slot) = std::move(value);
    }
}

const Attribute* FindAttribute(std::string_view name) {
    // Bound by reference, so the address returned is that of the table entry and stays valid for
    // the whole run. A copy would die with the loop.
    for (const auto& [candidate, attribute] : attributes) {
        if (candidate == name) return &attribute;
    }
    return nullptr;
}

const Attribute& ReadAttribute(const nlohmann::json& value, const std::string& role) {
    // `contains` is also false for JSON that is no object, so a bare number or an array ends here
    // too. An attribute that is present but not a string throws the JSON library's type error
    // below.
    if (!value.contains("attribute")) throw std::runtime_error(role + " must have an attribute");
    const auto name = value.at("attribute").get<std::string>();
    if (const Attribute* attribute = FindAttribute(name)) return *attribute;
    throw std::out_of_range("Unknown " + role + " attribute: " + name);
}

}  // namespace Velmora
