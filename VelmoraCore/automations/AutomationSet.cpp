#include "VelmoraCore/automations/AutomationSet.h"

#include <nlohmann/json.hpp>

#include "VelmoraCore/automations/Rule.h"
#include "VelmoraCore/automations/Values.h"

namespace Velmora {

AutomationSet::AutomationSet() = default;
AutomationSet::~AutomationSet() = default;

Rule& AutomationSet::NewRule() {
    return rules.emplace_back();
}

bool AutomationSet::IsEmpty() const {
    return rules.empty();
}

void AutomationSet::Run(Material& material, const Import& import) const {
    for (const Rule& rule : rules) rule.Run(material, import);
}

nlohmann::json AutomationSet::ToJson() const {
    auto array = nlohmann::json::array();
    for (const Rule& rule : rules) array.push_back(rule.ToJson());
    return array;
}

void AutomationSet::FromJson(const nlohmann::json& value) {
    rules.clear();
    for (const auto& element : RequireArray(value, "automations")) NewRule().FromJson(element);
}

void AutomationSet::FromJson(const std::string& text) {
    FromJson(nlohmann::json::parse(text));
}

}  // namespace Velmora
