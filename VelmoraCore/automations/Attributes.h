#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "VelmoraCore/materials/Material.h"

// The attributes of a material that conditions test and actions set. Each is of one of six kinds, which fixes the type
// of its values and the operators that a condition may use; an object of a kind is the accessor of one attribute.
namespace Velmora {

template <typename T>
struct FieldAccessor {
    using Value = T;

    const T& Get(const Material& material) const { return material.*field; }
    void Set(Material& material, T value) const { material.*field = std::move(value); }

    T Material::*field;
};

struct BoolAttribute : FieldAccessor<bool> {
    static constexpr std::string_view kind = "Bool";
    enum class Operator { True, False };
};

struct NumberAttribute : FieldAccessor<float> {
    static constexpr std::string_view kind = "Number";
    enum class Operator { Equal, NotEqual, Lesser, LesserEqual, Greater, GreaterEqual };
};

struct StringAttribute : FieldAccessor<std::string> {
    static constexpr std::string_view kind = "String";
    enum class Operator { Equal, NotEqual, Empty, NotEmpty, Contains, NotContains, StartsWith, EndsWith };
};

struct PathAttribute {
    static constexpr std::string_view kind = "Path";
    enum class Operator { Equal, NotEqual, Empty, NotEmpty, Contains, NotContains, IsAbsolute, IsRelative };
    using Value = std::string;

    /// Empty for a map that the material lacks.
    std::string Get(const Material& material) const;

    /// Gives the material the map, or takes it away for an empty path.
    void Set(Material& material, std::string value) const;

    std::optional<MapType> slot;  ///< None for the ".vrmat" file.
};

struct ColorAttribute : FieldAccessor<aiColor3D> {
    static constexpr std::string_view kind = "Color";
    enum class Operator { Equal, NotEqual, IsBlack, IsWhite };
};

struct MatTypeAttribute : FieldAccessor<MaterialType> {
    static constexpr std::string_view kind = "MatType";
    enum class Operator { Equal, NotEqual };
};

/// The path of a map, or null if the material lacks that map. Conditions look, and never add a map.
const boost::filesystem::path* fetchMapPath(const Material& material, MapType type);

/// The path of a map, which the material is given, with an empty path, if it lacks it. Actions set maps this way.
boost::filesystem::path& fetchOrCreateMapPath(Material& material, MapType type);

using Attribute =
    std::variant<BoolAttribute, NumberAttribute, StringAttribute, PathAttribute, ColorAttribute, MatTypeAttribute>;

/// Null unless `name` is exactly that of an attribute.
const Attribute* FindAttribute(std::string_view name);

/// The attribute that the JSON form of a "condition" or an "action", as `role` says, names. Throws when there is none.
const Attribute& ReadAttribute(const nlohmann::json& value, const std::string& role);

/// Throws `std::out_of_range` unless the attribute is of this kind. `family` is "Condition" or "Action".
template <typename Kind>
Kind AccessorOf(const std::string& name, std::string_view family) {
    if (const Kind* accessor = std::get_if<Kind>(FindAttribute(name))) return *accessor;
    throw std::out_of_range(std::string(Kind::kind).append(family).append(": ").append(name));
}

}  // namespace Velmora
