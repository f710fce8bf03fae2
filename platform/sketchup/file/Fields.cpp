/*
 * Turns raw numbers from a file into model values and decides what becomes of bad ones. Positions,
 * transformations, value types and definition kinds throw when they make no sense; arcs, texture
 * placements and cameras are dropped; tile sizes, opacities and material settings fall back to a
 * default. The last functions count what the model does not carry, and merge the file's options
 * and properties with the model's defaults.
 */
#include "platform/sketchup/file/Fields.h"

#include <algorithm>
#include <cmath>

namespace skp {
namespace {

void AddMissing(Dictionary& dictionary, const Dictionary& defaults) {
    for (const auto& entry : defaults.entries) {
        if (!dictionary.Find(entry.first)) dictionary.entries.push_back(entry);
    }
}

}  // namespace

double3 ReadPosition(ByteReader& in) {
    const double3 position = in.Vec();
    Expect(position.IsFinite(), "a position is not finite");
    return position;
}

Transform ReadTransform(ByteReader& in) {
    Transform transform{in.Read<Matrix3>(), in.Vec()};
    // The weight divides all twelve numbers before it. A weight of zero leaves them non-finite and
    // throws; an infinite one would shrink them to a finite zero, so it is checked itself.
    const double weight = in.F64();
    for (double3& row : transform.linear.rows) row = row / weight;
    transform.translation = transform.translation / weight;
    Expect(std::isfinite(weight) && transform.IsFinite(), "a transformation is not finite");
    return transform;
}

std::optional<Arc> FiniteArc(const Arc& arc) {
    // An infinity or NaN in any term survives the addition, so two sums test all fourteen numbers.
    const bool finite =
        (arc.center + arc.normal + arc.xAxis + arc.yAxis).IsFinite() && std::isfinite(arc.startAngle + arc.endAngle);
    return finite ? std::optional(arc) : std::nullopt;
}

Value ReadPlainValue(ByteReader& in, ValueType type) {
    switch (type) {
        case ValueType::Empty:
            return {};
        case ValueType::Byte:
            return {in.Read<int8_t>()};
        case ValueType::Short:
            return {in.Read<int16_t>()};
        case ValueType::Int:
            return {in.Read<int32_t>()};
        case ValueType::Float:
            return {in.Read<float>()};
        case ValueType::Double:
            return {in.F64()};
        case ValueType::Bool:
            return {in.Bool()};
        case ValueType::Color:
            return {in.Read<Color>()};
        case ValueType::Time:
            return {in.Read<Time>()};
        case ValueType::Vector:
            return {in.Vec()};
        case ValueType::Point:
        case ValueType::Direction:
            // Points and directions share their layout with plain vectors, so the type goes along
            // to tell them apart.
            return {in.Vec(), static_cast<uint8_t>(type)};
        case ValueType::Matrix:
            return {in.Read<Value::Matrix>()};
        default:
            // Lets 12 to 16 through. Strings (10), lists (11) and unassigned numbers end up here
            // too and throw.
            Expect(type >= ValueType::FirstMeasure && type < ValueType::Point, "a value is of an unknown type");
            return {in.F64(), static_cast<uint8_t>(type)};
    }
}

std::optional<TexturePlacement> ToPlacement(uint32_t flags, const Matrix3& matrix, const double3& direction) {
    if (!(flags & SideFlag::placed) || !matrix.IsFinite()) return std::nullopt;
    // A projection with a zero or non-finite direction is kept as an ordinary placement.
    const bool projected = flags & SideFlag::projected && std::isnormal(direction.LengthSq());
    return TexturePlacement{matrix, projected ? std::optional(direction) : std::nullopt};
}

double2 ToTile(double width, double height) {
    return {std::isnormal(width) ? width : 1, std::isnormal(height) ? height : 1};
}

double ToOpacity(double transparency) {
    // Transparency 0.25 gives 0.75, -0.5 is held at 1, and NaN counts as opaque.
    return std::isfinite(transparency) ? std::clamp(1 - transparency, 0.0, 1.0) : 1;
}

Material::Type ToMaterialType(uint64_t number) {
    const bool known = number <= static_cast<uint64_t>(Material::Type::ColorizedTexture);
    return known ? static_cast<Material::Type>(number) : Material::Type::Colored;
}

Material::Colorize ToColorize(uint64_t number) {
    return number == static_cast<uint64_t>(Material::Colorize::Tint) ? Material::Colorize::Tint
                                                                     : Material::Colorize::Shift;
}

Definition::Kind ToDefinitionKind(uint64_t number) {
    Expect(number <= static_cast<uint64_t>(Definition::Kind::Image), "a definition is of an unknown kind");
    return static_cast<Definition::Kind>(number);
}

std::optional<Camera> UsableCamera(const Camera& camera) {
    // The cross product is zero if the eye sits on the target or `up` runs along the line of
    // sight.
    const bool usable = std::isnormal((camera.target - camera.eye).Cross(camera.up).LengthSq()) &&
                        std::isfinite(camera.fieldOfView + camera.height);
    return usable ? std::optional(camera) : std::nullopt;
}

void CountStyles(Model& model, size_t count) {
    if (count > 1) CountUncarried(model, Uncarried::Style, count);
}

void CountUncarried(Model& model, Uncarried kind, size_t count) {
    if (count > 0) model.uncarried[kind] += count;
}

void SetOptions(Model& model, Dictionaries options) {
    // The file's entries win; only names that it lacks are filled in, before the old defaults are
    // replaced.
    for (const Dictionary& defaults : model.options) AddMissing(FindOrAddDictionary(options, defaults.name), defaults);
    model.options = std::move(options);
}

void SetProperties(Model& model, Dictionaries dictionaries) {
    // Only the dictionary of this name is kept; the others are dropped with the parameter.
    Dictionary& properties = FindOrAddDictionary(dictionaries, model.properties.name);
    AddMissing(properties, model.properties);
    model.properties = std::move(properties);
}

}  // namespace skp
