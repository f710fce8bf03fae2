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
    ~AutomationSet();

    /// Appends an empty rule. The reference holds until the set next changes.
    Rule& NewRule();

    bool IsEmpty() const;

    /// `import` only fills the placeholders of names and paths.
    void Run(Material& material, const Import& import) const;

    nlohmann::json ToJson() const;

    /// Replaces the rules. Malformed input throws, and leaves the set with what was read up to the fault.
    void FromJson(const nlohmann::json& value);

    /// As above, except that a text which is no JSON leaves the set as it was.
    void FromJson(const std::string& text);

private:
    std::vector<Rule> rules;
};

}  // namespace Velmora
