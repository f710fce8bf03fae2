#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Velmora {

class Import;
class Rule;
struct Material;

/// Rules that rewrite a material by its own attributes, in order, each seeing what those before it did.
/// Nothing here locks: a change must not overlap any other use of the set.
class AutomationSet {
public:
    AutomationSet();
    AutomationSet(AutomationSet&&) noexcept;
    AutomationSet& operator=(AutomationSet&&) noexcept;
    ~AutomationSet();

    /// Appends an empty rule. The reference holds until the set next changes.
    Rule& NewRule();

    bool IsEmpty() const;

    /// `import` only fills the placeholders of names and paths.
    void Run(Material& material, const Import& import) const;

    nlohmann::json ToJson() const;

    /// Replaces the rules once all are read. Malformed input throws, a rule's fault as a `ReadError` that says which
    /// rule, and leaves the set as it was: half a rule set could rewrite materials that the whole would not.
    void FromJson(const nlohmann::json& value);

    /// As above, from a text. One that is no JSON throws the JSON library's parse error.
    void FromJson(const std::string& text);

private:
    std::vector<Rule> rules;
};

}  // namespace Velmora
