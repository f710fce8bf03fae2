#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "VelmoraCore/automations/Condition.h"

namespace Velmora {

/// Conditions that must all hold, so an empty group always does. Copies share them.
class ConditionGroup {
public:
    // Each appends a condition and returns it, or throws as its `Create` does.
    const BoolCondition* NewBoolCondition(const std::string& attribute, const std::string& operatorName);
    const NumberCondition* NewNumberCondition(const std::string& attribute, const std::string& operatorName,
                                              float value);
    const StringCondition* NewStringCondition(const std::string& attribute, const std::string& operatorName,
                                              const std::string& value);
    const PathCondition* NewPathCondition(const std::string& attribute, const std::string& operatorName,
                                          const std::string& value);
    const ColorCondition* NewColorCondition(const std::string& attribute, const std::string& operatorName,
                                            const aiColor3D& value);
    const MatTypeCondition* NewMatTypeCondition(const std::string& attribute, const std::string& operatorName,
                                                MaterialType value);

    bool Check(const Material& material, const Import& import) const;

    nlohmann::json ToJson() const;

    /// Appends the conditions of an array. Throws at the first that is malformed.
    void FromJson(const nlohmann::json& value);

private:
    template <typename T>
    const T* Append(std::unique_ptr<T> condition);

    std::vector<std::shared_ptr<const Condition>> conditions;
};

}  // namespace Velmora
