/*
 * Rewrites the `Properties60` of an FBX 6 object as the `Properties70` of version 7. Each property
 * passes through `WriteProperty`, which picks the new type from the declared type and the number
 * of values. Models keep just the properties that place them, while materials also gain the color
 * names that version 7 expects.
 */
#include "platform/fbx/upgrade/Properties.h"

#include <algorithm>
#include <span>

namespace Fbx {
namespace {

constexpr std::string_view integerTypes[] = {"bool", "Bool", "int", "Int", "Integer", "enum", "Enum"};
constexpr std::string_view alphaColorTypes[] = {"ColorAndAlpha", "ColorRGBA"};
constexpr std::string_view vectorTypes[] = {"Color",           "ColorRGB",     "Vector",     "Vector3D",
                                            "Lcl Translation", "Lcl Rotation", "Lcl Scaling"};

constexpr std::string_view placingProperties[] = {
    "Lcl Translation", "Lcl Rotation", "Lcl Scaling",          "RotationOffset",    "RotationPivot",
    "ScalingOffset",   "ScalingPivot", "PreRotation",          "PostRotation",      "RotationOrder",
    "RotationActive",  "InheritType",  "GeometricTranslation", "GeometricRotation", "GeometricScaling",
};

constexpr std::pair<std::string_view, std::string_view> earlyColorNames[] = {
    {"DiffuseColor", "Diffuse"},
    {"AmbientColor", "Ambient"},
    {"EmissiveColor", "Emissive"},
    {"SpecularColor", "Specular"},
};

constexpr double defaultGrey = 0.8;

/// The values of a property follow its name, its type and its flags.
constexpr size_t firstValue = 3;

bool IsAmong(std::string_view name, std::span<const std::string_view> names) {
    return std::ranges::find(names, name) != names.end();
}

/// ASCII does not tell 1 from 1.0, but a binary reader insists on the type that the property declares.
void WriteProperty(Writer& writer, const Node& property, std::string_view name) {
    const std::string_view type = property.Text(1);
    // The new form has four fields before the values where the old one has three. The C++ types of
    // `values` choose the `Writer` overloads, and so the binary types.
    const auto write = [&](std::string_view newType, auto... values) {
        writer.Leaf("P", name, newType, "", property.Text(2), values...);
    };
    // Tests only the last of `count` values, so `has(3)` is also true for four. The branches below
    // therefore go from more values to fewer.
    const auto has = [&](size_t count) { return property.At(firstValue + count - 1).type != 0; };
    const auto real = [&](size_t index) { return property.At(firstValue + index).Real(); };

    const Value first = property.At(firstValue);
    if (first.IsText()) {
        write("KString", first.Text());
    } else if (has(4) && IsAmong(type, alphaColorTypes)) {
        write("ColorAndAlpha", real(0), real(1), real(2), real(3));
    } else if (has(3)) {
        // Unknown types with three values become "Vector3D". A fourth value is dropped unless the
        // type is a color with alpha.
        write(IsAmong(type, vectorTypes) ? type : "Vector3D", real(0), real(1), real(2));
    } else if (!has(1) || has(2)) {
        // No values, or exactly two, match no type written here, so the property is left out.
        return;
    } else if (IsAmong(type, integerTypes)) {
        write(type, static_cast<int32_t>(first.Integer()));
    } else if (type == "KTime") {
        // Stays an `int64_t`, unlike the integer types above, which are narrowed to 32 bits.
        write(type, first.Integer());
    } else {
        // A lone 1 of type "Number" is written as the double 1.0.
        write("double", first.Real());
    }
}

const std::vector<Node>& PropertiesOf(const Node& object) {
    return object["Properties60"].children;
}

// Returns the first match, which lives in `object`, or null if there is none.
const Node* FindProperty(const Node& object, std::string_view name) {
    const std::vector<Node>& properties = PropertiesOf(object);
    const auto found = std::ranges::find(properties, name, [](const Node& property) { return property.Text(); });
    return found == properties.end() ? nullptr : &*found;
}

void WriteAll(Writer& writer, const Node& object) {
    for (const Node& property : PropertiesOf(object)) WriteProperty(writer, property, property.Text());
}

void WriteMissingColor(Writer& writer, const Node& material, std::string_view name, std::string_view earlyName) {
    // A property under the early name takes precedence over a child node of that name, and is
    // written under the new one.
    if (const Node* property = FindProperty(material, earlyName)) return WriteProperty(writer, *property, name);
    std::vector<double> color = material[earlyName].Reals();
    // Only the diffuse color has a default; other colors without values are left out.
    if (color.empty() && name == "DiffuseColor") color.assign(3, defaultGrey);
    if (color.size() >= 3) writer.Leaf("P", name, "Color", "", "A", color[0], color[1], color[2]);
}

}  // namespace

void WriteProperties(Writer& writer, const Node& object) {
    writer.Open("Properties70");
    WriteAll(writer, object);
    writer.Close();
}

void WriteModelProperties(Writer& writer, const Node& model) {
    writer.Open("Properties70");
    for (const Node& property : PropertiesOf(model)) {
        // What else a model holds, such as visibility or limits, is not carried over.
        if (IsAmong(property.Text(), placingProperties)) WriteProperty(writer, property, property.Text());
    }
    writer.Close();
}

void WriteMaterialProperties(Writer& writer, const Node& material) {
    writer.Open("Properties70");
    WriteAll(writer, material);
    // Runs after `WriteAll` and skips names that are present, so no color is written twice. A
    // material with just "Diffuse" 1, 0, 0 keeps it and gets a "DiffuseColor" of 1, 0, 0 as well.
    for (const auto& [name, earlyName] : earlyColorNames) {
        if (!FindProperty(material, name)) WriteMissingColor(writer, material, name, earlyName);
    }
    writer.Close();
}

}  // namespace Fbx
