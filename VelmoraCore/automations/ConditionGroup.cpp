/*
 * Builds conditions from typed arguments or JSON, keeps them in order and reports whether they all
 * hold. Both ways of building go through a `Create`, which throws before anything is appended, so
 * a refused condition leaves no gap in the list.
 */
#include "VelmoraCore/automations/ConditionGroup.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "VelmoraCore/automations/Values.h"

namespace Velmora {

template <typename T>
const T* ConditionGroup::Append(std::unique_ptr<T> condition) {
    // The cast back is sound because the object came in as a `T`. The group owns it, and the
    // returned pointer survives later appends, since growth moves only the shared pointers and not
    // the conditions.
    return static_cast<const T*>(conditions.emplace_back(std::move(condition)).get());
}

const BoolCondition* ConditionGroup::NewBoolCondition(const std::string& attribute, const std::string& operatorName) {
    // No value is passed: the operator, "true" or "false", says it all.
    return Append(BoolCondition::Create(attribute, operatorName));
}

const NumberCondition* ConditionGroup::NewNumberCondition(const std::string& attribute, const std::string& operatorName,
                                                          float value) {
    return Append(NumberCondition::Create(attribute, operatorName, value));
}

const StringCondition* ConditionGroup::NewStringCondition(const std::string& attribute, const std::string& operatorName,
                                                          const std::string& value) {
    return Append(StringCondition::Create(attribute, operatorName, value));
}

const PathCondition* ConditionGroup::NewPathCondition(const std::string& attribute, const std::string& operatorName,
                                                      const std::string& value) {
    return Append(PathCondition::Create(attribute, operatorName, value));
}

const ColorCondition* ConditionGroup::NewColorCondition(const std::string& attribute, const std::string& operatorName,
                                                        const aiColor3D& value) {
    return Append(ColorCondition::Create(attribute, operatorName, value));
}

const MatTypeCondition* ConditionGroup::NewMatTypeCondition(const std::string& attribute,
                                                            const std::string& operatorName, MaterialType value) {
    return Append(MatTypeCondition::Create(attribute, operatorName, value));
}

bool ConditionGroup::Check(const Material& material, const Import& import) const {
    // Stops at the first condition that fails, so later ones are not evaluated and cannot throw.
    return std::all_of(conditions.begin(), conditions.end(),
                       [&](const auto& condition) { return condition->Check(material, import); });
}

nlohmann::json ConditionGroup::ToJson() const {
    auto array = nlohmann::json::array();
    for (const auto& condition : conditions) array.push_back(condition->ToJson());
    return array;
}

void ConditionGroup::FromJson(const nlohmann::json& value) {
    // Appended one at a time: if the third of three is malformed, the first two stay in the group.
    // `Rule::FromJson` therefore reads into new groups, which it drops on failure.
    for (const auto& element : RequireArray(value, "condition group")) Append(Condition::Create(element));
}

}  // namespace Velmora
