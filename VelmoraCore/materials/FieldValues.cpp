/*
 * Checks a number or colour against the range of its material field before it is used. Numbers are
 * looked up in a table by pointer to member, while colours share one range for their channels. A
 * field known to neither is a mistake in the program and throws `std::logic_error`, so a new field
 * must be entered here before it can be checked.
 */
#include "VelmoraCore/materials/FieldValues.h"

#include <stdexcept>
#include <string_view>

#include "VelmoraCore/settings/Ranges.h"

namespace Velmora {
namespace {

// An emissive strength becomes 5000 times as much in Enscape's data, which must stay a finite float.
constexpr Range intensityRange{.lowest = 0, .highest = 1e30f, .takes = "a number from 0 to 1e30"};
// The marker for no glossiness lies outside the range and is admitted as a single extra value, so
// -0.5 still fails.
constexpr Range glossinessRange{
    .lowest = 0, .highest = 1, .takes = "a number from 0 to 1, or -1 for none", .alsoTakes = Material::noGlossiness};
constexpr Range channelRange{.lowest = 0, .highest = 1, .takes = "three numbers from 0 to 1"};

struct NumberField {
    float Material::*field;
    std::string_view key;
    // A reference, so the range must live as long as the table.
    const Range& range;
};

// The key is the name by which an error message calls the field.
const NumberField numberFields[] = {
    {&Material::emissiveIntensity, "emissiveIntensity", intensityRange},
    {&Material::opacity, "opacity", shareRange},
    {&Material::reflection, "reflection", shareRange},
    {&Material::reflectionGlossiness, "reflectionGlossiness", glossinessRange},
    {&Material::refraction, "refraction", shareRange},
    {&Material::refractionGlossiness, "refractionGlossiness", glossinessRange},
    {&Material::translucency, "translucency", shareRange},
};

std::string_view ColorKey(aiColor3D Material::*field) {
    if (field == &Material::diffuseColor) return "diffuseColor";
    if (field == &Material::emissiveColor) return "emissiveColor";
    throw std::logic_error("a colour field without a key");
}

}  // namespace

void CheckFieldValue(float Material::*field, float value) {
    for (const auto& [candidate, key, range] : numberFields) {
        if (candidate == field) return range.Check(key, value);
    }
    throw std::logic_error("a number field without a range");
}

void CheckFieldValue(aiColor3D Material::*field, const aiColor3D& value) {
    // The first channel out of range ends the check: for 0.2, 1.5 and 3 the error is about 1.5.
    for (const float channel : {value.r, value.g, value.b}) channelRange.Check(ColorKey(field), channel);
}

}  // namespace Velmora
