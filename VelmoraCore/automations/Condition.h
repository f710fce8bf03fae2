#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "VelmoraCore/automations/Attributes.h"

namespace Velmora {

class Import;

/// Tests one attribute of a material. It never changes once made.
class Condition {
public:
    /// Reads {"attribute", "operator", "value"} as the attribute's kind asks. Throws for malformed input.
    static std::unique_ptr<Condition> Create(const nlohmann::json& json);

    virtual ~Condition() = default;

    /// Numbers and colours compare with a tolerance; names and paths without their case and outer white space.
    virtual bool Check(const Material& material, const Import& import) const = 0;

    virtual nlohmann::json ToJson() const = 0;
};

template <typename Kind>
class TypedCondition final : public Condition {
public:
    using Operator = typename Kind::Operator;
    using Value = typename Kind::Value;

    // Both throw `std::out_of_range` for an attribute of another kind, and `std::domain_error` for such an operator.
    static std::unique_ptr<TypedCondition> Create(const nlohmann::json& json);
    static std::unique_ptr<TypedCondition> Create(const std::string& attribute, const std::string& operatorName,
                                                  Value value = {});

    TypedCondition(std::string attribute, Kind accessor, Operator op, Value value)
        : attribute(std::move(attribute)), accessor(accessor), op(op), value(std::move(value)) {}

    bool Check(const Material& material, const Import& import) const override;
    nlohmann::json ToJson() const override;

private:
    std::string attribute;
    Kind accessor;
    Operator op;
    Value value;
};

using BoolCondition = TypedCondition<BoolAttribute>;
using NumberCondition = TypedCondition<NumberAttribute>;
using StringCondition = TypedCondition<StringAttribute>;
using PathCondition = TypedCondition<PathAttribute>;
using ColorCondition = TypedCondition<ColorAttribute>;
using MatTypeCondition = TypedCondition<MatTypeAttribute>;

}  // namespace Velmora
