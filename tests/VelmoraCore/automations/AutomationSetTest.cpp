#include "VelmoraCore/automations/AutomationSet.h"
#include "VelmoraCore/automations/Rule.h"
#include "tests/VelmoraCore/automations/Fixture.h"

namespace Velmora {
namespace {

using nlohmann::json;
using Testing::FailsWith;

class AutomationSets : public Testing::Automations {
protected:
    void Run(const json& rules) {
        set.FromJson(rules);
        set.Run(material, import);
    }

    AutomationSet set;
};

json Always(const std::string& attribute, const json& value) {
    return {{"conditions", "[[]]"_json}, {"actions", json::array({{{"attribute", attribute}, {"value", value}}})}};
}

TEST_F(AutomationSets, APresetWithAllSixKindsSurvivesSavingAndRewritesAMaterial) {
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
    EXPECT_EQ(json::parse(Testing::ReadFile(folder / "second.json"))["automations"], rules);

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
        material.name = "Oak";
        Run(json::array({rule}));
        EXPECT_EQ(material.name, name) << rule;
    }
}

TEST_F(AutomationSets, EachAttributeHasAFieldOfItsOwnThatLaterRulesSee) {
    const char* numbers[] = {"emissiveIntensity", "opacity",      "reflection",          "reflectionGlossiness",
                             "refraction",        "translucency", "refractionGlossiness"};
    const char* maps[] = {"bump",    "diffuse",    "displacement",         "emissiveColor", "emissiveIntensity",
                          "opacity", "reflection", "reflectionGlossiness", "refraction",    "refractionGlossiness"};
    json rules = json::array({Always("vrmatPath", "a.vrmat"), Always("diffuseColor", {1, 0, 0})});
    for (const char* name : numbers) rules.push_back(Always(name, rules.size()));
    for (const std::string name : maps) rules.push_back(Always(name + "MapPath", name));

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
        testing::ElementsAre(2, 3, 4, 5, 6, 7, 8));
    for (int slot = 0; const char* name : maps) EXPECT_EQ(material.GetMapPath(MapType{slot++}), name);
}

TEST_F(AutomationSets, MalformedInputSaysWhatIsWrong) {
    const auto condition = [](const std::string& text) { return R"([{"conditions":[[)" + text + "]]}]"; };
    const auto action = [](const std::string& text) { return R"([{"actions":[)" + text + "]}]"; };
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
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
        EXPECT_THAT([&] { set.FromJson(json); }, testing::ThrowsMessage<std::exception>(testing::HasSubstr(message)))
            << text.substr(0, 100);
    }
}

TEST_F(AutomationSets, AFaultKeepsWhatWasReadBeforeItButNeverHalfAGroup) {
    const json good = Always("opacity", 0.5);
    json badAction = good;
    badAction["actions"].push_back(nullptr);
    EXPECT_ANY_THROW(set.FromJson(json{good, badAction, good}));
    EXPECT_EQ(set.ToJson(), (json{good, good}));

    EXPECT_ANY_THROW(set.FromJson(std::string("[no JSON")));
    EXPECT_EQ(set.ToJson(), (json{good, good}));

    json badGroup = good;
    badGroup["conditions"].push_back(R"([{"attribute": "bumpNormal", "operator": "true"}, null])"_json);
    EXPECT_ANY_THROW(set.FromJson(json::array({badGroup})));
    EXPECT_EQ(set.ToJson(), R"([{"conditions": [[]], "actions": []}])"_json);

    EXPECT_ANY_THROW(set.FromJson(json::object()));
    EXPECT_TRUE(set.IsEmpty());
}

TEST_F(AutomationSets, ANumberBeyondAFloatCanBeSavedAndLoadedAgain) {
    set.FromJson(json::array({Always("reflection", 1e300)}));
    Run(json::parse(set.ToJson().dump()));
    EXPECT_EQ(material.reflection, std::numeric_limits<float>::max());
}

TEST_F(AutomationSets, CanBeBuiltInCodeFromAttributesOfTheRightKind) {
    Rule& rule = set.NewRule();
    ConditionGroup& group = rule.NewConditionGroup();
    EXPECT_THAT([&] { group.NewNumberCondition("name", "equal", 1); },
                FailsWith<std::out_of_range>("NumberCondition: name"));
    EXPECT_THAT([&] { rule.NewPathAction("nothing", ""); }, FailsWith<std::out_of_range>("PathAction: nothing"));

    group.NewStringCondition("name", "equal", "oak");
    rule.NewPathAction("opacityMapPath", "");
    set.Run(material, import);
    EXPECT_TRUE(material.HasMap(MapType::opacity));
}

}  // namespace
}  // namespace Velmora
