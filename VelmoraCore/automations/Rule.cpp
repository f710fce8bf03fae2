/*
 * Changes a material with a list of actions when at least one of its condition groups holds.
 * Conditions within a group are joined by "and", the groups by "or". The decision is made before
 * the first action runs, so an action cannot undo the match that started it.
 */
#include "VelmoraCore/automations/Rule.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "VelmoraCore/automations/Values.h"
#include "VelmoraCore/settings/ReadError.h"

namespace Velmora {

template <typename T>
const T* Rule::Append(std::unique_ptr<T> action) {
    // The rule owns the action; the returned pointer stays valid as more are added, since only the
    // shared pointers move.
    return static_cast<const T*>(actions.emplace_back(std::move(action)).get());
}

ConditionGroup& Rule::NewConditionGroup() {
    // Groups are stored by value, so adding another may move them and leave this reference
    // dangling. Fill one group before asking for the next.
    return conditions.emplace_back();
}

const BoolAction* Rule::NewBoolAction(const std::string& attribute, bool value) {
    return Append(BoolAction::Create(attribute, value));
}

const NumberAction* Rule::NewNumberAction(const std::string& attribute, float value) {
    return Append(NumberAction::Create(attribute, value));
}

const StringAction* Rule::NewStringAction(const std::string& attribute, const std::string& value) {
    return Append(StringAction::Create(attribute, value));
}

const PathAction* Rule::NewPathAction(const std::string& attribute, const std::string& value) {
    return Append(PathAction::Create(attribute, value));
}

const ColorAction* Rule::NewColorAction(const std::string& attribute, const aiColor3D& value) {
    return Append(ColorAction::Create(attribute, value));
}

const MatTypeAction* Rule::NewMatTypeAction(const std::string& attribute, MaterialType value) {
    return Append(MatTypeAction::Create(attribute, value));
}

void Rule::Run(Material& material, const Import& import) const {
    const auto holds = [&](const ConditionGroup& group) { return group.Check(material, import); };
    // No groups at all means that the rule never runs, whereas one empty group makes it always
    // run: "conditions" of [] against [[]].
    if (std::none_of(conditions.begin(), conditions.end(), holds)) return;
    // In order, on the same material, so a later action's placeholders see a name that an earlier
    // one set.
    for (const auto& action : actions) action->Apply(material, import);
}

nlohmann::json Rule::ToJson() const {
    // Both arrays are written even when empty.
    nlohmann::json json = {{"conditions", nlohmann::json::array()}, {"actions", nlohmann::json::array()}};
    for (const ConditionGroup& group : conditions) json["conditions"].push_back(group.ToJson());
    for (const auto& action : actions) json["actions"].push_back(action->ToJson());
    return json;
}

void Rule::FromJson(const nlohmann::json& value) {
    if (!value.is_object()) throw std::runtime_error("rule must be an object");

    std::vector<ConditionGroup> groups;
    // A missing key reads as an empty list. The test must come first, because `[]` on a const JSON
    // object requires the key to exist.
    if (value.contains("conditions")) {
        for (const auto& element : RequireArray(value["conditions"], "conditions")) {
            ReadAt("group " + std::to_string(groups.size()), [&] { groups.emplace_back().FromJson(element); });
        }
    }
    std::vector<std::shared_ptr<const Action>> read;
    if (value.contains("actions")) {
        for (const auto& element : RequireArray(value["actions"], "actions")) {
            ReadAt("action " + std::to_string(read.size()), [&] { read.push_back(Action::Create(element)); });
        }
    }
    // Reached only once both lists are read, so a fault in an action leaves the old conditions in
    // place too.
    conditions = std::move(groups);
    actions = std::move(read);
}

}  // namespace Velmora
