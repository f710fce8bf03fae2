/*
 * Turns JSON or a typed value into an action, and later writes that value into a material. The
 * JSON route finds the attribute's kind, picks the matching `TypedAction` and ends in the same
 * `Create` that typed callers use, so both pass the same checks. `Apply` relies on those and
 * checks no field value itself.
 */
#include "VelmoraCore/automations/Action.h"

#include <nlohmann/json.hpp>

#include "VelmoraCore/automations/Placeholders.h"
#include "VelmoraCore/automations/Values.h"
#include "VelmoraCore/materials/FieldValues.h"

namespace Velmora {

std::unique_ptr<Action> Action::Create(const nlohmann::json& json) {
    // Only the type of the visited accessor matters; the typed `Create` looks the attribute up
    // again by name.
    return std::visit(
        [&]<typename Kind>(const Kind&) -> std::unique_ptr<Action> { return TypedAction<Kind>::Create(json); },
        ReadAttribute(json, "action"));
}

template <typename Kind>
auto TypedAction<Kind>::Create(const nlohmann::json& json) -> std::unique_ptr<TypedAction> {
    const auto attribute = json.at("attribute").get<std::string>();
    Value value{};
    ReadValue(json.at("value"), value);
    return Create(attribute, std::move(value));
}

template <typename Kind>
auto TypedAction<Kind>::Create(const std::string& attribute, Value value) -> std::unique_ptr<TypedAction> {
    const Kind accessor = AccessorOf<Kind>(attribute, "Action");
    if constexpr (std::is_same_v<Kind, NumberAttribute> || std::is_same_v<Kind, ColorAttribute>) {
        CheckFieldValue(accessor.field, value);
    }
    return std::make_unique<TypedAction>(attribute, accessor, std::move(value));
}

template <typename Kind>
void TypedAction<Kind>::Apply(Material& material, const Import& import) const {
    if constexpr (std::is_same_v<Value, std::string>) {
        // Filled from the material as it is now: "{material name}_x" turns the name "a" into
        // "a_x", and a second run gives "a_x_x".
        accessor.Set(material, fillTemplate(value, material, import));
    } else {
        accessor.Set(material, value);
    }
}

template <typename Kind>
nlohmann::json TypedAction<Kind>::ToJson() const {
    return {{"attribute", attribute}, {"value", WriteValue(value)}};
}

// The template bodies live in this source file, so a new kind needs a line here before other
// sources can link to it.
template class TypedAction<BoolAttribute>;
template class TypedAction<NumberAttribute>;
template class TypedAction<StringAttribute>;
template class TypedAction<PathAttribute>;
template class TypedAction<ColorAttribute>;
template class TypedAction<MatTypeAttribute>;

}  // namespace Velmora
