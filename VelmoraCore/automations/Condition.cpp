/*
 * Compares one attribute of a material with an expected value, by an operator that belongs to the
 * attribute's kind. Creation resolves the attribute name to an accessor and the operator name to
 * an enumerator, so a wrong pairing fails there and not during a run. `Check` fetches the actual
 * value, prepares the expected one and hands both to the `Holds` overload that the operator's type
 * selects. `ToJson` uses the same name table as creation, so what it writes can be read back.
 */
#include "VelmoraCore/automations/Condition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include <nlohmann/json.hpp>

#include "VelmoraCore/automations/Placeholders.h"
#include "VelmoraCore/automations/Values.h"
#include "apputil/CaseFolding.h"
#include "apputil/StringUtil.h"

namespace Velmora {
namespace {

using BrennickUtil::FoldCase;

// Absolute distances, not relative ones: 1000 and 1000.01 differ as numbers just as 0 and 0.01 do.
constexpr float numberTolerance = 0.001f;
constexpr float channelTolerance = 0.01f;
constexpr float blackBelow = 0.01f;
constexpr float whiteAbove = 0.99f;

using BoolOperator = BoolCondition::Operator;
using NumberOperator = NumberCondition::Operator;
using StringOperator = StringCondition::Operator;
using PathOperator = PathCondition::Operator;
using ColorOperator = ColorCondition::Operator;
using MatTypeOperator = MatTypeCondition::Operator;

// Looked up by the type of the operator, which works because each kind has an enumeration of its
// own and so exactly one table here. The names are what JSON stores: renaming one makes saved
// conditions that use it unreadable.
const std::tuple operatorNames{
    NameTable<BoolOperator>{{"true", BoolOperator::True}, {"false", BoolOperator::False}},
    NameTable<NumberOperator>{{"equal", NumberOperator::Equal},
                              {"notEqual", NumberOperator::NotEqual},
                              {"lesser", NumberOperator::Lesser},
                              {"lesserEqual", NumberOperator::LesserEqual},
                              {"greater", NumberOperator::Greater},
                              {"greaterEqual", NumberOperator::GreaterEqual}},
    NameTable<StringOperator>{{"equal", StringOperator::Equal},
                              {"notEqual", StringOperator::NotEqual},
                              {"empty", StringOperator::Empty},
                              {"notEmpty", StringOperator::NotEmpty},
                              {"contains", StringOperator::Contains},
                              {"notContains", StringOperator::NotContains},
                              {"startsWith", StringOperator::StartsWith},
                              {"endsWith", StringOperator::EndsWith}},
    NameTable<PathOperator>{{"equal", PathOperator::Equal},
                            {"notEqual", PathOperator::NotEqual},
                            {"empty", PathOperator::Empty},
                            {"notEmpty", PathOperator::NotEmpty},
                            {"contains", PathOperator::Contains},
                            {"notContains", PathOperator::NotContains},
                            {"isAbsolute", PathOperator::IsAbsolute},
                            {"isRelative", PathOperator::IsRelative}},
    NameTable<ColorOperator>{{"equal", ColorOperator::Equal},
                             {"notEqual", ColorOperator::NotEqual},
                             {"isBlack", ColorOperator::IsBlack},
                             {"isWhite", ColorOperator::IsWhite}},
    NameTable<MatTypeOperator>{{"equal", MatTypeOperator::Equal}, {"notEqual", MatTypeOperator::NotEqual}},
};

/// The operators that look at the material alone, so that no value is written for them.
constexpr std::string_view unaryOperators[] = {"true",       "false",      "empty",   "notEmpty",
                                               "isAbsolute", "isRelative", "isBlack", "isWhite"};

// Each `Holds` gives nothing for a value outside its enumeration.

std::optional<bool> Holds(BoolOperator op, bool actual, bool /*expected*/) {
    // The operator carries the whole test, so the expected flag is ignored.
    switch (op) {
        case BoolOperator::True:
            return actual;
        case BoolOperator::False:
            return !actual;
    }
    return std::nullopt;
}

// No case is the negation of another, because all must fail for a NaN.
std::optional<bool> Holds(NumberOperator op, float actual, float expected) {
    using enum NumberAttribute::Operator;
    // With an expected 0.5, an actual 0.4995 is about 0.0005 away: `Equal`, `LesserEqual` and
    // `GreaterEqual` hold, while `NotEqual`, `Lesser` and `Greater` do not. A NaN on either side
    // makes the distance NaN, and every comparison below is then false.
    const float distance = std::abs(actual - expected);
    switch (op) {
        case Equal:
            return distance < numberTolerance;
        case NotEqual:
            return distance >= numberTolerance;
        case Lesser:
            // The distance is tested as well, so that a value close enough to count as equal is
            // not also lesser.
            return actual < expected && distance > numberTolerance;
        case LesserEqual:
            return actual < expected || distance < numberTolerance;
        case Greater:
            return actual > expected && distance > numberTolerance;
        case GreaterEqual:
            return actual > expected || distance < numberTolerance;
    }
    return std::nullopt;
}

std::optional<bool> Holds(StringOperator op, const std::string& actual, const std::string& expected) {
    using enum StringAttribute::Operator;
    // Both texts arrive already folded and trimmed by `Check`, so plain comparisons are enough
    // here.
    switch (op) {
        case Equal:
            return actual == expected;
        case NotEqual:
            return actual != expected;
        case Empty:
            return actual.empty();
        case NotEmpty:
            return !actual.empty();
        case Contains:
            return BrennickUtil::Contains(actual, expected);
        case NotContains:
            return !BrennickUtil::Contains(actual, expected);
        case StartsWith:
            // An empty expected text starts and ends every text, so `StartsWith` and `EndsWith`
            // then hold for any name.
            return actual.starts_with(expected);
        case EndsWith:
            return actual.ends_with(expected);
    }
    return std::nullopt;
}

std::optional<bool> Holds(PathOperator op, const std::string& actual, const std::string& expected) {
    // These two must be handled before the cast below: they have the numbers of `StartsWith` and
    // `EndsWith`, 6 and 7, and would be taken for them. The cast needs the first six enumerators
    // of both kinds to stay in the same order.
    if (op == PathOperator::IsAbsolute) return boost::filesystem::path(actual).has_root_directory();
    // An empty path has no root directory, so a map that the material lacks counts as relative.
    if (op == PathOperator::IsRelative) return !boost::filesystem::path(actual).has_root_directory();
    // The others are those of a name, under the same numbers.
    return Holds(static_cast<StringOperator>(op), actual, expected);
}

std::optional<bool> Holds(ColorOperator op, const aiColor3D& actual, const aiColor3D& expected) {
    using enum ColorAttribute::Operator;
    const std::array channels{actual.r, actual.g, actual.b};
    const std::array distances{std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                               std::abs(actual.b - expected.b)};
    switch (op) {
        case Equal:
            // Every channel must be close by itself; differences are not summed. Against (0.5,
            // 0.5, 0.5), the colour (0.5, 0.5, 0.52) is off by 0.02 in blue alone, which is enough
            // for `NotEqual`.
            return std::ranges::all_of(distances, [](float d) { return d < channelTolerance; });
        case NotEqual:
            return std::ranges::any_of(distances, [](float d) { return d >= channelTolerance; });
        case IsBlack:
            // Bounded on one side only, so a negative channel still counts as black, and below a
            // channel above 1 still counts as white.
            return std::ranges::all_of(channels, [](float c) { return c < blackBelow; });
        case IsWhite:
            return std::ranges::all_of(channels, [](float c) { return c > whiteAbove; });
    }
    return std::nullopt;
}

std::optional<bool> Holds(MatTypeOperator op, MaterialType actual, MaterialType expected) {
    switch (op) {
        case MatTypeOperator::Equal:
            return actual == expected;
        case MatTypeOperator::NotEqual:
            return actual != expected;
    }
    return std::nullopt;
}

/// Case does not matter in names and paths, in any script.
std::string Normalized(std::string_view text) {
    return FoldCase(BrennickUtil::TrimWhitespaces(text));
}

/// A flag takes no value. A missing text is empty and a missing colour black; the other kinds must have one.
template <typename Value>
Value ReadExpected(const nlohmann::json& json) {
    // Neither of these kinds has an operator that does without a value, so a missing one is always
    // an error.
    constexpr bool required = std::is_same_v<Value, float> || std::is_same_v<Value, MaterialType>;
    Value value{};
    // `at` throws if a required value is missing. For a flag, a "value" in the JSON is not even
    // looked at.
    if (!std::is_same_v<Value, bool> && (required || json.contains("value"))) ReadValue(json.at("value"), value);
    return value;
}

}  // namespace

std::unique_ptr<Condition> Condition::Create(const nlohmann::json& json) {
    // The visited accessor serves only to pick the kind; its type decides which operators and what
    // value the JSON may hold.
    return std::visit(
        [&]<typename Kind>(const Kind&) -> std::unique_ptr<Condition> { return TypedCondition<Kind>::Create(json); },
        ReadAttribute(json, "condition"));
}

template <typename Kind>
auto TypedCondition<Kind>::Create(const nlohmann::json& json) -> std::unique_ptr<TypedCondition> {
    const auto attribute = json.at("attribute").get<std::string>();
    const auto operatorName = json.at("operator").get<std::string>();
    // Ends in the `Create` that typed callers use, so the attribute and the operator are checked
    // in one place.
    return Create(attribute, operatorName, ReadExpected<Value>(json));
}

template <typename Kind>
auto TypedCondition<Kind>::Create(const std::string& attribute, const std::string& operatorName, Value value)
    -> std::unique_ptr<TypedCondition> {
    const Kind accessor = AccessorOf<Kind>(attribute, "Condition");
    // The table holds the operators of this kind alone, so "startsWith" is refused for a path
    // although a name allows it.
    const Operator op = NameToEnum(operatorName, std::get<NameTable<Operator>>(operatorNames));
    return std::make_unique<TypedCondition>(attribute, accessor, op, std::move(value));
}

template <typename Kind>
bool TypedCondition<Kind>::Check(const Material& material, const Import& import) const {
    std::optional<bool> holds;
    if constexpr (std::is_same_v<Value, std::string>) {
        // Folded twice, because the filled-in names bring their own case. With a model called
        // "Car", " {Model Name}_Glass " becomes "{model name}_glass", then "Car_glass", then
        // "car_glass". Folding the placeholder first does no harm, as it is matched whatever its
        // case.
        const std::string expected = FoldCase(fillTemplate(Normalized(value), material, import));
        // Only the copy used for the comparison is normalised; the material keeps its spelling.
        holds = Holds(op, Normalized(accessor.Get(material)), expected);
    } else {
        holds = Holds(op, accessor.Get(material), value);
    }
    // An unknown operator is an error rather than a failed test, which would silently skip the
    // rule.
    if (!holds) throw std::runtime_error("Unhandled " + std::string(Kind::kind) + "Condition operator");
    return *holds;
}

template <typename Kind>
nlohmann::json TypedCondition<Kind>::ToJson() const {
    const std::string operatorName = EnumToName(op, std::get<NameTable<Operator>>(operatorNames));
    nlohmann::json json = {{"attribute", attribute}, {"operator", operatorName}};
    // A unary operator is written without a value, and `ReadExpected` fills in a default when it
    // is read back.
    if (std::ranges::count(unaryOperators, operatorName) == 0) json["value"] = WriteValue(value);
    return json;
}

// `ConditionGroup` calls these members from another source file, so each kind must be instantiated
// here, where the bodies are.
template class TypedCondition<BoolAttribute>;
template class TypedCondition<NumberAttribute>;
template class TypedCondition<StringAttribute>;
template class TypedCondition<PathAttribute>;
template class TypedCondition<ColorAttribute>;
template class TypedCondition<MatTypeAttribute>;

}  // namespace Velmora
