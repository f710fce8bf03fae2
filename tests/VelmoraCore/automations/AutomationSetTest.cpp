/*
 * Loads rules into an AutomationSet, runs them on a material and checks the fields they change.
 * The fixture's Run reads JSON into one set and applies it to a shared material and import, so a
 * test prepares the material first and reads it afterwards. Rules also arrive through a preset
 * file and through calls that build them in code. The failure tests check the message, and some
 * also check that the set still holds its former rules.
 */
#include "VelmoraCore/automations/AutomationSet.h"
#include "VelmoraCore/automations/Rule.h"
#include "VelmoraCore/settings/Ranges.h"
#include "tests/VelmoraCore/automations/Fixture.h"

namespace Velmora {
namespace {

using nlohmann::json;
using Testing::FailsWith;

class AutomationSets : public Testing::Automations {
protected:
    // Loading replaces the rules of an earlier call, but the material keeps what earlier rules did
    // to it, so a test that calls this in a loop has to reset the fields it compares.
    void Run(const json& rules) {
        set.FromJson(rules);
        set.Run(material, import);
    }

    AutomationSet set;
};

// The single empty group is what makes the rule fire: a group without conditions holds, while a
// rule with no group at all does not fire.
json Always(const std::string& attribute, const json& value) {
    return {{"conditions", "[[]]"_json}, {"actions", json::array({{{"attribute", attribute}, {"value", value}}})}};
}

TEST_F(AutomationSets, APresetWithAllSixKindsSurvivesSavingAndRewritesAMaterial) {
    // The fixture sets only the name, so the other five conditions hold through the defaults of
    // Material. The order of the actions matters: the map path is filled while the name is still
    // "Oak", which gives "Oak_n.png", and only then does the name become "Chair Oak".
    const json rules = R"([{
        "conditions": [[
            {"attribute": "name", "operator": "contains", "value": "OAK"},
            {"attribute": "type", "operator": "equal", "value": "generic"},
            {"attribute": "bumpNormal", "operator": "false"},
            {"attribute": "opacity", "operator": "greater", "value": 0.9},
            {"attribute": "diffuseColor", "operator": "equal", "value": [0.5, 0.5, 0.5]},
            {"attribute": "bumpMapPath", "operator": "empty"}]],
        "actions": [
            {"attribute": "bumpMapPath", "value": "{source folder}/{material name}_n.png"},
            {"attribute": "name", "value": "{model name} {material name}"},
            {"attribute": "type", "value": "metal"},
            {"attribute": "bumpNormal", "value": "true"},
            {"attribute": "reflection", "value": 0.75},
            {"attribute": "emissiveColor", "value": [1, 0.5, 0.25]}]}])"_json;
    const Testing::TemporaryFolder folder;
    ASSERT_TRUE(session.LoadPreset(Testing::WriteFile(folder / "first.json", json{{"automations", rules}}.dump())));
    ASSERT_TRUE(session.SavePreset(folder / "second.json"));
    // JSON numbers compare by value, so a channel read as 1 and saved as 1.0 still matches. The
    // 0.9 has to come back as exactly that number, not as its nearest float.
    EXPECT_EQ(json::parse(Testing::ReadFile(folder / "second.json"))["automations"], rules);

    // A second session reads the saved file, so the results below depend on what was written and
    // not on rules kept in memory.
    Session later;
    ASSERT_TRUE(later.LoadPreset(folder / "second.json"));
    later.modifiers.automations->Run(material, import);
    EXPECT_EQ(material.name, "Chair Oak");
    EXPECT_EQ(material.GetMapPath(MapType::bump), "/models/chairs/Oak_n.png");
    EXPECT_EQ(material.type, MaterialType::Metal);
    EXPECT_TRUE(material.bumpNormal);
    EXPECT_EQ(material.reflection, 0.75f);
    EXPECT_EQ(material.emissiveColor, aiColor3D(1, 0.5f, 0.25f));
}

TEST_F(AutomationSets, ARuleFiresOnceWhenAllConditionsOfAnyGroupHold) {
    const json yes = {{"attribute", "bumpNormal"}, {"operator", "false"}};
    const json no = {{"attribute", "bumpNormal"}, {"operator", "true"}};
    // Groups are alternatives, and the conditions in a group must hold together. With no groups
    // the name stays "Oak". Two groups that both hold still give "Oak+" and not "Oak++", because
    // the actions run once per rule.
    const std::pair<std::vector<std::vector<json>>, const char*> cases[] = {
        {{}, "Oak"},
        {{std::vector<json>{}}, "Oak+"},
        {{std::vector{yes, no}}, "Oak"},
        {{std::vector{no, no}, std::vector{yes, yes}}, "Oak+"},
        {{std::vector{yes, yes}, std::vector{yes, yes}}, "Oak+"},
    };
    for (const auto& [groups, name] : cases) {
        json rule = Always("name", "{material name}+");
        rule["conditions"] = groups;
        // The action appends to the name, so without this reset a "+" from one case would show up
        // in the next.
        material.name = "Oak";
        Run(json::array({rule}));
        EXPECT_EQ(material.name, name) << rule;
    }
}

TEST_F(AutomationSets, EachAttributeHasAFieldOfItsOwnThatLaterRulesSee) {
    const char* numbers[] = {"emissiveIntensity", "opacity",      "reflection",          "reflectionGlossiness",
                             "refraction",        "translucency", "refractionGlossiness"};
    // The order must be that of the MapType values, because the last loop of the test counts
    // through them by position.
    const char* maps[] = {"bump",    "diffuse",    "displacement",         "emissiveColor", "emissiveIntensity",
                          "opacity", "reflection", "reflectionGlossiness", "refraction",    "refractionGlossiness"};
    json rules = json::array({Always("vrmatPath", "a.vrmat"), Always("diffuseColor", {1, 0, 0})});
    // Two rules are already in the list, so the values run from 0.2 to 0.8. Each number is
    // different and lies from 0 to 1, so two attributes writing to one field would be noticed.
    for (const char* name : numbers) rules.push_back(Always(name, rules.size() / 10.0));
    for (const std::string name : maps) rules.push_back(Always(name + "MapPath", name));

    // Turns each earlier action into a condition that its value is now in place. The name changes
    // only if every one of them holds, which tests reading through conditions; the checks after
    // the run read the fields directly.
    json last = Always("name", "all seen");
    for (const json& rule : rules) {
        last["conditions"][0].push_back(rule["actions"][0]);
        last["conditions"][0].back()["operator"] = "equal";
    }
    rules.push_back(last);
    Run(rules);

    EXPECT_EQ(material.name, "all seen");
    EXPECT_EQ(material.vrmatPath, "a.vrmat");
    EXPECT_EQ(material.diffuseColor, aiColor3D(1, 0, 0));
    EXPECT_THAT(
        (std::array{material.emissiveIntensity, material.opacity, material.reflection, material.reflectionGlossiness,
                    material.refraction, material.translucency, material.refractionGlossiness}),
        testing::ElementsAre(0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f));
    for (int slot = 0; const char* name : maps) EXPECT_EQ(material.GetMapPath(MapType{slot++}), name);
}

TEST_F(AutomationSets, MalformedInputSaysWhatIsWrong) {
    const auto condition = [](const std::string& text) { return R"([{"conditions":[[)" + text + "]]}]"; };
    const auto action = [](const std::string& text) { return R"([{"actions":[)" + text + "]}]"; };
    // Two million characters of well-formed JSON. Parsing succeeds, and the value must be refused
    // for its shape; code that recursed once per level could run out of stack.
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    // Attribute names are matched with their case, so "Name" is unknown. Where the operator and
    // the value are both wrong, as with "?" and "wood", the message is about the value. A flag
    // action takes the text "true", not the JSON literal.
    const std::pair<std::string, const char*> cases[] = {
        {"{}", "automations must be an array"},
        {deep, "rule must be an object"},
        {R"([{"conditions":null}])", "conditions must be an array"},
        {R"([{"conditions":[{}]}])", "condition group must be an array"},
        {R"([{"actions":null}])", "actions must be an array"},
        {condition(deep), "condition must have an attribute"},
        {condition(R"({"attribute":"Name"})"), "Unknown condition attribute: Name"},
        {condition(R"({"attribute":"name","operator":"isAbsolute"})"), R"(Cannot convert "isAbsolute" to enum)"},
        {condition(R"({"attribute":"type","operator":"?","value":"wood"})"), R"(Cannot convert "wood" to enum)"},
        {condition(R"({"attribute":"opacity","operator":"equal"})"), "json.exception.out_of_range"},
        {condition(R"({"attribute":"name","operator":"equal","value":null})"), "json.exception.type_error"},
        {action("5"), "action must have an attribute"},
        {action(R"({"attribute":"translucencyMapPath"})"), "Unknown action attribute: translucencyMapPath"},
        {action(R"({"attribute":"bumpNormal","value":true})"), "json.exception.type_error"},
        {action(R"({"attribute":"diffuseColor","value":[1,1]})"), "json.exception.out_of_range"},
        {action(R"({"attribute":"diffuseColor","value":)" + deep + "}"), "json.exception.type_error"},
    };
    for (const auto& [text, message] : cases) {
        const std::string& json = text;  // clang 14 lets no lambda take a structured binding
        // Passing a string makes the set parse the text itself. Only part of the message is
        // compared, as those from the JSON library go on with details, and the printed text is cut
        // because some cases are enormous.
        EXPECT_THAT([&] { set.FromJson(json); }, testing::ThrowsMessage<std::exception>(testing::HasSubstr(message)))
            << text.substr(0, 100);
    }
}

TEST_F(AutomationSets, AFaultLeavesTheRulesAsTheyWereAndSaysWhere) {
    const json good = Always("opacity", 0.5);
    set.FromJson(json{good, good});
    json badAction = good;
    badAction["actions"].push_back(nullptr);
    json badGroup = good;
    // The first condition of this group is valid and the second is null, yet the expected message
    // names just the rule and the group, both counted from 0.
    badGroup["conditions"].push_back(R"([{"attribute": "bumpNormal", "operator": "true"}, null])"_json);

    // In the first case a valid rule comes before the faulty one. It must not be kept either: a
    // load takes effect as a whole or not at all.
    const std::pair<json, const char*> cases[] = {
        {json{good, badAction, good}, "rule 1: action 1: action must have an attribute"},
        {json{badGroup}, "rule 0: group 1: condition must have an attribute"},
        {json::object(), "automations must be an array"},
    };
    for (const auto& [rules, message] : cases) {
        EXPECT_THAT([&] { set.FromJson(rules); }, testing::ThrowsMessage<std::runtime_error>(message));
        EXPECT_EQ(set.ToJson(), (json{good, good}));
    }
    // Text that cannot be parsed fails before there are any rules to look at, and must leave the
    // set alone just the same.
    EXPECT_THROW(set.FromJson(std::string("[no JSON")), nlohmann::json::parse_error);
    EXPECT_EQ(set.ToJson(), (json{good, good}));
}

TEST_F(AutomationSets, AnActionTakesOnlyWhatItsFieldHolds) {
    // The -0.5 shows that -1 is a single special value for glossiness and not the lower end of its
    // range. For colours, one channel out of range is enough to refuse all three.
    const std::tuple<const char*, json, const char*> refused[] = {
        {"opacity", 1.5, "opacity must be a number from 0 to 1"},
        {"translucency", -0.01, "translucency must be a number from 0 to 1"},
        {"reflectionGlossiness", -0.5, "reflectionGlossiness must be a number from 0 to 1, or -1 for none"},
        {"emissiveIntensity", 1e300, "emissiveIntensity must be a number from 0 to 1e30"},
        {"diffuseColor", {0.5, 0.5, 2}, "diffuseColor must be three numbers from 0 to 1"},
        {"emissiveColor", {-1, 0, 0}, "emissiveColor must be three numbers from 0 to 1"},
    };
    for (const auto& [attribute, value, message] : refused) {
        EXPECT_THAT([&] { set.FromJson(json{Always(attribute, value)}); },
                    testing::ThrowsMessage<std::runtime_error>(std::string("rule 0: action 0: ") + message));
    }

    // These values lie exactly on the limits, which are inclusive. A glossiness of 0 is an
    // ordinary value, distinct from -1 for none.
    Run(json{Always("refractionGlossiness", -1), Always("reflectionGlossiness", 0), Always("emissiveIntensity", 1e30)});
    EXPECT_EQ(material.refractionGlossiness, Material::noGlossiness);
    EXPECT_EQ(material.emissiveIntensity, 1e30f);
    EXPECT_EQ(json::parse(set.ToJson().dump()), set.ToJson()) << "what is taken can be saved and loaded again";
}

TEST_F(AutomationSets, CanBeBuiltInCodeFromAttributesOfTheRightKind) {
    Rule& rule = set.NewRule();
    ConditionGroup& group = rule.NewConditionGroup();
    // The attribute exists but holds text, so asking for a number condition on it fails like an
    // unknown name would. The rule must still fire below, after these refused calls.
    EXPECT_THAT([&] { group.NewNumberCondition("name", "equal", 1); },
                FailsWith<std::out_of_range>("NumberCondition: name"));
    EXPECT_THAT([&] { rule.NewPathAction("nothing", ""); }, FailsWith<std::out_of_range>("PathAction: nothing"));

    EXPECT_THROW(rule.NewNumberAction("opacity", 2), InvalidValue);

    group.NewStringCondition("name", "equal", "oak");
    rule.NewPathAction("opacityMapPath", "");
    rule.NewPathAction("bumpMapPath", "{material name}.png");
    material.maps[MapType::opacity] = "mask.png";
    set.Run(material, import);
    // The whole map is compared, so an opacity entry left behind with an empty path would fail;
    // the entry itself has to go.
    EXPECT_EQ(material.maps, (std::map<MapType, fs::path>{{MapType::bump, "Oak.png"}})) << "an empty path is no map";
}

}  // namespace
}  // namespace Velmora
