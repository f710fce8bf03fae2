/*
 * Holds an ordered list of rules, runs them one after another on the same material, and converts
 * the list to and from JSON. Reading builds a separate list and swaps it in at the end.
 */
#include "VelmoraCore/automations/AutomationSet.h"

#include <nlohmann/json.hpp>

#include "VelmoraCore/automations/Rule.h"
#include "VelmoraCore/automations/Values.h"
#include "VelmoraCore/settings/ReadError.h"

namespace Velmora {

// Defaulted here, where `Rule` is complete; the header only declares it, and a vector of it cannot
// be destroyed or moved there.
AutomationSet::AutomationSet() = default;
AutomationSet::AutomationSet(AutomationSet&&) noexcept = default;
AutomationSet& AutomationSet::operator=(AutomationSet&&) noexcept = default;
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
    std::vector<Rule> read;
    for (const auto& element : RequireArray(value, "automations")) {
        // The label is built before the rule is appended, so the first rule is "rule 0".
        ReadAt("rule " + std::to_string(read.size()), [&] { read.emplace_back().FromJson(element); });
    }
    rules = std::move(read);
}

void AutomationSet::FromJson(const std::string& text) {
    FromJson(nlohmann::json::parse(text));
}

}  // namespace Velmora
