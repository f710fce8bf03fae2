/*
 * Checks which operators of a condition hold for a given material, and how conditions are written
 * back as JSON. Most tests set one field, then let the fixture try a set of operators against one
 * value and compare the names of those that hold. Because the whole set is compared, an operator
 * that holds wrongly fails a test just as one that is missing does.
 */
#include <cmath>
#include <set>

#include "VelmoraCore/automations/Condition.h"
#include "tests/VelmoraCore/automations/Fixture.h"

namespace Velmora {
namespace {

using nlohmann::json;
using Names = std::set<std::string>;

class Conditions : public Testing::Automations {
protected:
    /// Those of `operators` that hold for the material.
    Names Holding(const Names& operators, const std::string& attribute, const json& value) {
        Names holding;
        for (const std::string& op : operators) {
            // Every condition is made from JSON, so the spelling of the operator is tested too.
            // The value is passed even to operators such as "empty" that do not need it.
            const auto condition = Condition::Create({{"attribute", attribute}, {"operator", op}, {"value", value}});
            if (condition->Check(material, import)) holding.insert(op);
        }
        return holding;
    }
};

TEST_F(Conditions, NumbersCompareWithATolerance) {
    const Names all = {"equal", "notEqual", "lesser", "lesserEqual", "greater", "greaterEqual"};
    // Against 0.5, a difference of 0.0009 still counts as equal and one of 0.002 does not. Within
    // the tolerance both "lesserEqual" and "greaterEqual" hold, but neither strict one. For NaN
    // nothing holds, not even "notEqual".
    const std::pair<float, Names> cases[] = {
        {0.498f, {"notEqual", "lesser", "lesserEqual"}},
        {0.4991f, {"equal", "lesserEqual", "greaterEqual"}},
        {0.5009f, {"equal", "lesserEqual", "greaterEqual"}},
        {0.502f, {"notEqual", "greater", "greaterEqual"}},
        {NAN, {}},
    };
    for (const auto& [opacity, holding] : cases) {
        material.opacity = opacity;
        EXPECT_EQ(Holding(all, "opacity", 0.5), holding) << opacity;
    }
}

TEST_F(Conditions, ColoursCompareOnEveryChannel) {
    // One channel decides: 0.009 passes for black and 0.01 does not, 0.991 passes for white and
    // 0.99 does not. A channel of -1 counts as black, so that test has no lower bound.
    const std::pair<aiColor3D, Names> cases[] = {
        {{0.005f, -1, 0.009f}, {"notEqual", "isBlack"}},
        {{0, 0, 0.01f}, {"notEqual"}},
        {{1, 1, 0.991f}, {"notEqual", "isWhite"}},
        {{1, 0.99f, 1}, {"notEqual"}},
        {{0.209f, 0.391f, 0.6f}, {"equal"}},
        {{0.2f, 0.4f, 0.62f}, {"notEqual"}},
    };
    for (const auto& [color, holding] : cases) {
        material.diffuseColor = color;
        EXPECT_EQ(Holding({"equal", "notEqual", "isBlack", "isWhite"}, "diffuseColor", {0.2, 0.4, 0.6}), holding)
            << color.r << ' ' << color.g << ' ' << color.b;
    }
}

TEST_F(Conditions, NamesCompareWithoutCaseInAnyScriptOrOuterSpaceAndWithPlaceholdersFilled) {
    const Names all = {"equal", "notEqual", "empty", "notEmpty", "contains", "notContains", "startsWith", "endsWith"};
    // The space around both texts is dropped, so a name of blanks is empty. "{Model Name}" becomes
    // "Chair" before the comparison. An empty value is contained in any name and is also its start
    // and end. "ß" equals "SS", which needs case folding that can change the length and not a
    // comparison letter by letter.
    const std::tuple<const char*, const char*, Names> cases[] = {
        {" OAK\t", "  Oak ", {"equal", "notEmpty", "contains", "startsWith", "endsWith"}},
        {"chair_seat", "{Model Name}", {"notEqual", "notEmpty", "contains", "startsWith"}},
        {"Red oak", "OAK", {"notEqual", "notEmpty", "contains", "endsWith"}},
        {"  ", "oak", {"notEqual", "empty", "notContains"}},
        {"Oak", "", {"notEqual", "notEmpty", "contains", "startsWith", "endsWith"}},
        {"ÉTAGÈRE Chêne", "étagère", {"notEqual", "notEmpty", "contains", "startsWith"}},
        {"ÉTAGÈRE Chêne", "CHÊNE", {"notEqual", "notEmpty", "contains", "endsWith"}},
        {"Straße Σ", "STRASSE σ", {"equal", "notEmpty", "contains", "startsWith", "endsWith"}},
    };
    for (const auto& [name, value, holding] : cases) {
        material.name = name;
        EXPECT_EQ(Holding(all, "name", value), holding) << name;
    }
}

TEST_F(Conditions, AMissingMapIsAnEmptyRelativePath) {
    const Names all = {"equal", "notEqual", "empty", "notEmpty", "contains", "notContains", "isAbsolute", "isRelative"};
    material.maps = {{MapType::diffuse, "/Models/chairs/Á.png"}, {MapType::bump, "á.png"}};
    // The value becomes "/models/chairs/á.png", which equals the diffuse path apart from case. The
    // bump path is only the end of it, and "contains" looks for the value in the path, not the
    // other way round.
    const std::pair<const char*, Names> cases[] = {
        {"diffuseMapPath", {"equal", "notEmpty", "contains", "isAbsolute"}},
        {"bumpMapPath", {"notEqual", "notEmpty", "notContains", "isRelative"}},
        {"opacityMapPath", {"notEqual", "empty", "notContains", "isRelative"}},
    };
    for (const auto& [attribute, holding] : cases) {
        EXPECT_EQ(Holding(all, attribute, "{source folder}/á.png"), holding) << attribute;
    }
}

TEST_F(Conditions, FlagsAndTypes) {
    // Flag operators need no value, so null is accepted here.
    EXPECT_EQ(Holding({"true", "false"}, "bumpNormal", nullptr), Names{"false"});
    EXPECT_EQ(Holding({"equal", "notEqual"}, "type", "metal"), Names{"notEqual"});
    material.bumpNormal = true;
    material.type = MaterialType::Metal;
    EXPECT_EQ(Holding({"true", "false"}, "bumpNormal", nullptr), Names{"true"});
    EXPECT_EQ(Holding({"equal", "notEqual"}, "type", "metal"), Names{"equal"});
}

TEST_F(Conditions, AreWrittenInOneSpellingWithOnlyTheValueThatCounts) {
    // Numbers are rounded to three places and colours to two, so 0.126 becomes 0.13, and -0.0004
    // becomes 0.0 without a minus sign. A fourth channel is dropped. A path or colour without a
    // value gets an empty text or black, and a value the operator does not use is left out.
    const std::pair<const char*, const char*> cases[] = {
        {R"("opacity","operator":"Lesser Equal","value":true)", R"("opacity","operator":"lesserEqual","value":1.0)"},
        {R"("opacity","operator":"equal","value":-1.23456)", R"("opacity","operator":"equal","value":-1.235)"},
        {R"("opacity","operator":"equal","value":-0.0004)", R"("opacity","operator":"equal","value":0.0)"},
        {R"("opacity","operator":"equal","value":3e6)", R"("opacity","operator":"equal","value":3000000.0)"},
        {R"("name","operator":"equal","value":" {X} ")", R"("name","operator":"equal","value":" {X} ")"},
        {R"("name","operator":"empty","value":"x","more":1)", R"("name","operator":"empty")"},
        {R"("vrmatPath","operator":"contains")", R"("vrmatPath","operator":"contains","value":"")"},
        {R"("vrmatPath","operator":"isRelative","value":"x")", R"("vrmatPath","operator":"isRelative")"},
        {R"("diffuseColor","operator":"equal")", R"("diffuseColor","operator":"equal","value":[0.0,0.0,0.0])"},
        {R"("diffuseColor","operator":"equal","value":[0.126,0.5,1,9])",
         R"("diffuseColor","operator":"equal","value":[0.13,0.5,1.0])"},
        {R"("type","operator":"equal","value":" Metal")", R"("type","operator":"equal","value":"metal")"},
    };
    const auto object = [](const std::string& members) { return R"({"attribute":)" + members + "}"; };
    for (const auto& [read, written] : cases) {
        // The text is compared because JSON equality would not tell 1 from 1.0. The library sorts
        // the members of an object by name, hence the order in the expected strings.
        EXPECT_EQ(Condition::Create(json::parse(object(read)))->ToJson().dump(), object(written));
    }
}

}  // namespace
}  // namespace Velmora
