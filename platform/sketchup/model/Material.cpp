/*
 * Settles what to save for a material whose fields disagree, and gives layers their material.
 */
#include "platform/sketchup/model/Material.h"

namespace skp {
namespace {

constexpr Color unsetColor{128, 128, 128};
constexpr Color layerColor{0xFF, 0x54, 0x54};

}  // namespace

Material::Type Material::ShownType() const {
    if (!texture) return Type::Colored;
    // A colorized texture keeps its type; only plain `Colored` gives way to the texture.
    return type == Type::Colored ? Type::Textured : type;
}

Color Material::ShownColor() const {
    return color.value_or(texture ? texture->average : unsetColor);
}

Layer::Layer(std::string layerName) : name(std::move(layerName)) {
    // Reads the member, as the parameter has been moved from; "Layer0" gives "Layer_Layer0".
    material.name = "Layer_" + name;
    material.color = layerColor;
}

}  // namespace skp
