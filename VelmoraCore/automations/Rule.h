#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "VelmoraCore/automations/Action.h"
#include "VelmoraCore/automations/ConditionGroup.h"

namespace Velmora {

/// Applies all its actions, once and in order, when any of its groups holds. Without a group it does nothing.
class Rule {
public:
    /// Appends an empty group. The reference holds until the groups next change.
    ConditionGroup& NewConditionGroup();

    // Each appends an action and returns it, or throws as its `Create` does.
    const BoolAction* NewBoolAction(const std::string& attribute, bool value);
    const NumberAction* NewNumberAction(const std::string& attribute, float value);
    const StringAction* NewStringAction(const std::string& attribute, const std::string& value);
    const PathAction* NewPathAction(const std::string& attribute, const std::string& value);
    const ColorAction* NewColorAction(const std::string& attribute, const aiColor3D& value);
    const MatTypeAction* NewMatTypeAction(const std::string& attribute, MaterialType value);

    void Run(Material& material, const Import& import) const;

    nlohmann::json ToJson() const;

    /// Replaces the groups and actions once all are read. Malformed input throws, and leaves the rule as it was.
    void FromJson(const nlohmann::json& value);

private:
    template <typename T>
    const T* Append(std::unique_ptr<T> action);

    std::vector<ConditionGroup> conditions;
    std::vector<std::shared_ptr<const Action>> actions;
};

}  // namespace Velmora
