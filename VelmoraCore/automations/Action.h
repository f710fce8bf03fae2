#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "VelmoraCore/automations/Attributes.h"

namespace Velmora {

class Import;

/// Gives one attribute of a material a value. It never changes once made.
class Action {
public:
    /// Reads {"attribute", "value"} as the attribute's kind asks. Throws for malformed input.
    static std::unique_ptr<Action> Create(const nlohmann::json& json);

    virtual ~Action() = default;

    /// Fills the placeholders of a name or a path anew each time.
    virtual void Apply(Material& material, const Import& import) const = 0;

    virtual nlohmann::json ToJson() const = 0;
};

template <typename Kind>
class TypedAction final : public Action {
public:
    using Value = typename Kind::Value;

    // Both throw `std::out_of_range` for an attribute of another kind, and `InvalidValue` for a number or colour that
    // the field cannot hold.
    static std::unique_ptr<TypedAction> Create(const nlohmann::json& json);
    static std::unique_ptr<TypedAction> Create(const std::string& attribute, Value value);

    TypedAction(std::string attribute, Kind accessor, Value value)
        : attribute(std::move(attribute)), accessor(accessor), value(std::move(value)) {}

    void Apply(Material& material, const Import& import) const override;
    nlohmann::json ToJson() const override;

private:
    std::string attribute;
    Kind accessor;
    Value value;
};

using BoolAction = TypedAction<BoolAttribute>;
using NumberAction = TypedAction<NumberAttribute>;
using StringAction = TypedAction<StringAttribute>;
using PathAction = TypedAction<PathAttribute>;
using ColorAction = TypedAction<ColorAttribute>;
using MatTypeAction = TypedAction<MatTypeAttribute>;

}  // namespace Velmora
