#include <nlohmann/json.hpp>

#include "VelmoraCore/settings/Modifiers.h"
#include "VelmoraCore/settings/Options.h"
#include "tests/support/Support.h"

using namespace Velmora;
using nlohmann::json;
using testing::HasSubstr;

TEST(Enums, NamesAreReadWithoutRegardToCaseOrSpaces) {
    EXPECT_EQ(AxisFromName(" N x"), Axis::NX);
    EXPECT_EQ(OriginFromName("Bottom Center"), ModelOrigin::BottomCenter);
    const std::pair<const char*, Unit> units[] = {
        {"M", Unit::Meter},
        {"centimer", Unit::Centimeter},
        {"milliMeter", Unit::Millimeter},
        {"\"", Unit::Foot},
        {"'", Unit::Inch},
        {"  ", Unit::Inch},
    };
    for (const auto& [name, unit] : units) {
        EXPECT_EQ(UnitFromName(name), unit) << name;
        EXPECT_EQ(UnitFromName(UnitToName(unit)), unit) << name;
    }

    using testing::ThrowsMessage;
    EXPECT_THAT([] { UnitFromName(" Feet"); }, ThrowsMessage<std::domain_error>("Cannot convert \" Feet\" to enum"));
    EXPECT_THROW(AxisFromName("n\tx"), std::domain_error);
    EXPECT_THAT([] { AxisToName(Axis{6}); }, ThrowsMessage<std::domain_error>("cannot find name for enum"));
}

TEST(Options, EveryFieldCrossesJson) {
    EXPECT_EQ(
        Options().ToJson().dump(),
        R"({"absolutePaths":true,"copyMaps":true,"maxMeshScaleCorrection":100000,"megascansSocketPort":24981,)"
        R"("meshScaleCorrectionMultiplier":1.0,"ply2vrmeshPath":"","prefixMaterials":true,"relativePathsPrefix":""})");

    const Options changed{false, false, "maps", false, 10, 0.1f, "/opt/tool", 80};
    Options read;
    read.FromJson(changed.ToJson());
    EXPECT_EQ(read, changed);
}

TEST(Options, AMemberThatCannotBeReadIsLoggedAndCostsOnlyItself) {
    const struct {
        const char* key;
        const char* value;
        json expected;  // Null when it cannot be read.
    } cases[] = {
        {"copyMaps", R"("false")", nullptr},
        {"copyMaps", "0", nullptr},
        {"relativePathsPrefix", "null", nullptr},
        {"maxMeshScaleCorrection", "-12.9", -12},
        {"maxMeshScaleCorrection", "true", 1},
        {"maxMeshScaleCorrection", "2147483647.5", 2147483647},
        {"maxMeshScaleCorrection", "2147483648", nullptr},
        {"maxMeshScaleCorrection", "1e30", nullptr},
        {"meshScaleCorrectionMultiplier", "1e39", nullptr},
        {"megascansSocketPort", "-1", 4294967295u},
        {"megascansSocketPort", "4294967296", nullptr},
        {"megascansSocketPort", "-1e12", nullptr},
    };
    for (const auto& [key, value, expected] : cases) {
        SCOPED_TRACE(std::string(key) + " " + value);
        const Testing::LogCapture log;
        Options options;
        options.FromJson({{key, json::parse(value)}, {"ply2vrmeshPath", "tool"}});

        EXPECT_EQ(options.ToJson()[key], expected.is_null() ? Options().ToJson()[key] : expected);
        EXPECT_EQ(log.Text(),
                  expected.is_null() ? "error: Cannot get " + std::string(key) + " attribute in JSON\n" : "");
        EXPECT_EQ(options.ply2vrmeshPath, "tool");
    }
}

TEST(Modifiers, WriteWhatIsSetExceptThePlaceholderFiles) {
    EXPECT_EQ(Modifiers().ToJson().dump(), R"({"automations":[]})");

    Modifiers modifiers = Modifiers::GetDefault();
    modifiers.FromJson({{"proxyPlaceholderSkpFilePath", "a.skp"}, {"proxyPlaceholderBillboardFilePath", "a.png"}});
    EXPECT_EQ(modifiers.proxyPlaceholderSkpFilePath, "a.skp");
    EXPECT_EQ(modifiers.proxyPlaceholderBillboardFilePath, "a.png");
    EXPECT_EQ(modifiers.ToJson(), json::parse(R"({
        "automations": [], "automationsEnabled": false, "destinationUnit": "", "materialEnscape": true,
        "materialThea": true, "materialVray": true, "origin": "default", "overwriteSkpMaterials": false,
        "proxyEnscape": false, "proxyPlaceholder": "faceskipping", "proxyPlaceholderFaceSkippingCount": 500,
        "proxyPlaceholderSkpFileFaceMe": false, "proxyThea": false, "proxyVray": false, "scale": 1.0,
        "simplificationLevel": 0.0, "simplificationPreserveNormals": false, "simplificationPreserveUvs": false,
        "smoothAngle": 0.0, "smoothCoplanar": true, "sourceUnit": "", "up": "z"})"));

    Modifiers read;
    read.FromJson(modifiers.ToJson());
    EXPECT_EQ(read, Modifiers::GetDefault());
    EXPECT_EQ(testing::PrintToString(read), "scale 1, source unit 4, destination unit 4, origin 0, up 2");
}

TEST(Modifiers, BadMembersAreSkippedButBadAutomationsThrow) {
    const Testing::LogCapture log;
    Modifiers modifiers;
    modifiers.FromJson({{"scale", "2"}, {"up", "w"}, {"origin", "Center"}, {"automations", nullptr}});
    EXPECT_EQ(modifiers.ToJson().dump(), R"({"automations":[],"origin":"center"})");
    EXPECT_EQ(log.Text(), "error: Cannot get scale attribute in JSON\nerror: Cannot get up attribute in JSON\n");

    EXPECT_THROW(modifiers.FromJson({{"scale", 2}, {"automations", 1}, {"materialVray", false}}), std::runtime_error);
    EXPECT_EQ(modifiers.scale, 2);
    EXPECT_EQ(modifiers.materialVray, std::nullopt);

    modifiers.up = Axis{6};
    EXPECT_FALSE(modifiers.ToJson().contains("up"));
    EXPECT_THAT(log.Text(), HasSubstr("Cannot set up attribute in JSON"));
}

TEST(Modifiers, MergingTakesWhatIsSetAndAlwaysTheAutomations) {
    Modifiers lower = Modifiers::GetDefault();
    Modifiers upper;
    upper.scale = 2;
    upper.smoothCoplanar = false;
    lower.Merge(upper);

    EXPECT_EQ(lower.scale, 2);
    EXPECT_EQ(lower.smoothCoplanar, false);
    EXPECT_EQ(lower.up, Axis::Z);
    EXPECT_EQ(lower.automations, upper.automations);
    EXPECT_NE(lower, Modifiers::GetDefault());
}

TEST(Modifiers, CopiesShareTheirAutomationSet) {
    const json rules = R"([{"conditions": [[]], "actions": [{"attribute": "type", "value": "metal"}]}])"_json;
    Modifiers original;
    const Modifiers constructed(original);
    Modifiers assigned;
    assigned = original;

    original.FromJson({{"automations", rules}});
    EXPECT_EQ(constructed.ToJson()["automations"], rules);
    EXPECT_EQ(assigned.ToJson()["automations"], rules);
    EXPECT_EQ(Modifiers().ToJson()["automations"], json::array()) << "a new record has a set of its own";
}
