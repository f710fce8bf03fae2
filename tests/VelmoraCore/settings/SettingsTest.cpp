/*
 * Checks how the enum names, `Options` and `Modifiers` are read from JSON and written back. Three
 * outcomes are told apart: a member of the wrong type is logged and skipped, a number outside its
 * range throws `InvalidValue`, and broken automations throw `ReadError`. Both exceptions must
 * leave the record as it was before the call. The tests mostly compare whole JSON objects or their
 * text, so an added, renamed or dropped member shows up here. `ExpectRange` runs the same range
 * check on either record type.
 */
#include <nlohmann/json.hpp>

#include "VelmoraCore/settings/Modifiers.h"
#include "VelmoraCore/settings/Options.h"
#include "VelmoraCore/settings/Ranges.h"
#include "VelmoraCore/settings/ReadError.h"
#include "tests/support/Support.h"

using namespace Velmora;
using nlohmann::json;
using testing::HasSubstr;

TEST(Enums, NamesAreReadWithoutRegardToCaseOrSpaces) {
    EXPECT_EQ(AxisFromName(" N x"), Axis::NX);
    EXPECT_EQ(OriginFromName("Bottom Center"), ModelOrigin::BottomCenter);
    // Each name is read, then the name written for that unit is read again. `UnitToName` therefore
    // need not return the same spelling, only one that `UnitFromName` accepts.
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
    // The message quotes the name as it was passed, with its leading space and capital letter, not
    // the simplified form used for matching.
    EXPECT_THAT([] { UnitFromName(" Feet"); }, ThrowsMessage<std::domain_error>("Cannot convert \" Feet\" to enum"));
    // Only spaces are ignored; a tab makes the name unknown.
    EXPECT_THROW(AxisFromName("n\tx"), std::domain_error);
    EXPECT_THAT([] { AxisToName(Axis{6}); }, ThrowsMessage<std::domain_error>("cannot find name for enum"));
}

TEST(Options, EveryFieldCrossesJson) {
    // The JSON library sorts object members by key, so this text does not depend on the order in
    // which the fields are written.
    EXPECT_EQ(
        Options().ToJson().dump(),
        R"({"absolutePaths":true,"copyMaps":true,"maxMeshScaleCorrection":100000,"megascansSocketPort":24981,)"
        R"("meshScaleCorrectionMultiplier":1.0,"ply2vrmeshPath":"","prefixMaterials":true,"relativePathsPrefix":""})");

    // Every value differs from its default, so a field that either direction forgets makes the
    // records unequal. The tool path is already absolute because reading makes it so.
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
        {"copyMaps", R"("false")", nullptr},         {"copyMaps", "0", nullptr},
        {"relativePathsPrefix", "null", nullptr},    {"maxMeshScaleCorrection", "true", 1},
        {"megascansSocketPort", R"("80")", nullptr},
    };
    for (const auto& [key, value, expected] : cases) {
        SCOPED_TRACE(std::string(key) + " " + value);
        // Must exist before the read below, whose messages it collects.
        const Testing::LogCapture log;
        Options options;
        // The second member is good and must be taken even though the first may fail.
        options.FromJson({{key, json::parse(value)}, {"ply2vrmeshPath", "tool"}});

        // A refused member keeps its default. A boolean given for a number is not refused: `true`
        // becomes 1.
        EXPECT_EQ(options.ToJson()[key], expected.is_null() ? Options().ToJson()[key] : expected);
        EXPECT_EQ(log.Text(),
                  expected.is_null() ? "error: Cannot get " + std::string(key) + " attribute in JSON\n" : "");
        EXPECT_EQ(options.ply2vrmeshPath, fs::absolute("tool"));
    }
}

/// Reads `key` with each value into a record that has one field of its own set, and a member that is read after the
/// key, and expects what `refused` says.
template <typename Record>
void ExpectRange(const char* key, const std::vector<json>& values, const char* takes, bool refused, const json& own) {
    for (const json& value : values) {
        SCOPED_TRACE(std::string(key) + " " + value.dump());
        Record record;
        record.FromJson(own);
        const Record before = record;
        json object = own;
        object[key] = value;
        // Flips the first member by key order, so that taking it before the throw would make the
        // record differ from `before`. This needs `key` to sort after the first member of `own`;
        // otherwise `begin()` would be the value under test.
        object.begin().value() = !own.begin().value().get<bool>();
        if (refused) {
            EXPECT_THAT([&] { record.FromJson(object); },
                        testing::ThrowsMessage<InvalidValue>(std::string(key) + " must be " + takes));
            EXPECT_EQ(record, before) << "nothing of the member is taken";
        } else {
            record.FromJson(object);
            // Booleans are written back as numbers, so `true` is expected as 1. Other values must
            // come back equal, which is why the accepted fractions are ones that floating point
            // holds exactly, such as 0.5.
            EXPECT_EQ(record.ToJson()[key], value.is_boolean() ? json(value.get<bool>() ? 1 : 0) : value);
        }
    }
}

TEST(Settings, NumbersOutsideTheirRangeAreRefusedWithTheKey) {
    // The refused values sit just past a limit where possible: 2147483648 is one above the largest
    // signed 32-bit number, and 4294967296 one above the largest unsigned one. 1e39 is positive
    // but more than single precision can hold, about 3.4e38.
    const struct {
        bool option;
        const char* key;
        std::vector<json> refused;
        std::vector<json> taken;
        const char* takes;
    } cases[] = {
        {true,
         "maxMeshScaleCorrection",
         {-12.9, 0, 1.5, 2147483648.0, 1e30},
         {true, 2147483647},
         "a whole number from 1 to 2147483647"},
        {true, "meshScaleCorrectionMultiplier", {0, -1, 1e39}, {0.5, 1048576.0}, "a number above 0"},
        {true, "megascansSocketPort", {-1, 0, 80.5, 65536}, {1, 65535}, "a whole number from 1 to 65535"},
        {false, "scale", {0, -1, false, 1e39}, {0.5, true}, "a number above 0"},
        {false, "simplificationLevel", {-0.5, 2}, {0, 1}, "a number from 0 to 1"},
        {false, "smoothAngle", {-1, 180.5}, {0, 180}, "a number from 0 to 180"},
        {false,
         "proxyPlaceholderFaceSkippingCount",
         {-5, 0, 1.5, 4294967296.0},
         {1, 4294967295u},
         "a whole number from 1 to 4294967295"},
    };
    for (const auto& [option, key, refused, taken, takes] : cases) {
        for (const bool refuses : {true, false}) {
            const std::vector<json>& values = refuses ? refused : taken;
            if (option) {
                // Both members are true by default, so setting them to false gives the record
                // something to lose.
                ExpectRange<Options>(key, values, takes, refuses, {{"copyMaps", false}, {"prefixMaterials", false}});
            } else {
                ExpectRange<Modifiers>(key, values, takes, refuses,
                                       {{"smoothCoplanar", false}, {"materialVray", false}});
            }
        }
    }
}

TEST(Modifiers, WriteWhatIsSetExceptThePlaceholderFiles) {
    // Unset members are left out, but the automations are written even when there are none.
    EXPECT_EQ(Modifiers().ToJson().dump(), R"({"automations":[]})");

    Modifiers modifiers = Modifiers::GetDefault();
    modifiers.FromJson({{"proxyPlaceholderSkpFilePath", "a.skp"}, {"proxyPlaceholderBillboardFilePath", "a.png"}});
    // Where the working folder puts them now, which may not be where it puts them when the export reads them.
    EXPECT_EQ(modifiers.proxyPlaceholderSkpFilePath, fs::absolute("a.skp").string());
    EXPECT_EQ(modifiers.proxyPlaceholderBillboardFilePath, fs::absolute("a.png").string());
    // Both placeholder paths were set above, yet neither appears here.
    EXPECT_EQ(modifiers.ToJson(), json::parse(R"({
        "automations": [], "automationsEnabled": false, "destinationUnit": "", "materialEnscape": true,
        "materialThea": true, "materialVray": true, "origin": "default", "overwriteSkpMaterials": false,
        "proxyEnscape": false, "proxyPlaceholder": "faceskipping", "proxyPlaceholderFaceSkippingCount": 500,
        "proxyPlaceholderSkpFileFaceMe": false, "proxyThea": false, "proxyVray": false, "scale": 1.0,
        "simplificationLevel": 0.0, "simplificationPreserveNormals": false, "simplificationPreserveUvs": false,
        "smoothAngle": 0.0, "smoothCoplanar": true, "sourceUnit": "", "up": "z"})"));

    Modifiers read;
    read.FromJson(modifiers.ToJson());
    // Equal to the defaults because the two paths, the only changes made, were never written.
    EXPECT_EQ(read, Modifiers::GetDefault());
    EXPECT_EQ(testing::PrintToString(read), "scale 1, source unit 4, destination unit 4, origin 0, up 2");
}

TEST(Modifiers, BadMembersAreSkippedButBadAutomationsThrowAndChangeNothing) {
    const Testing::LogCapture log;
    Modifiers modifiers;
    // A string for a number and an unknown axis name are each logged and skipped. Null automations
    // count as none and log nothing, and the valid origin is still taken.
    modifiers.FromJson({{"scale", "2"}, {"up", "w"}, {"origin", "Center"}, {"automations", nullptr}});
    EXPECT_EQ(modifiers.ToJson().dump(), R"({"automations":[],"origin":"center"})");
    EXPECT_EQ(log.Text(), "error: Cannot get scale attribute in JSON\nerror: Cannot get up attribute in JSON\n");

    const json rules = R"([{"conditions": [[]], "actions": [{"attribute": "opacity", "value": 0.5}]}])"_json;
    modifiers.FromJson({{"automations", rules}});
    // The scale and the material flag are valid, but the bad automations must keep them from being
    // taken too.
    const json bad = {{"scale", 2}, {"automations", 1}, {"materialVray", false}};
    EXPECT_THAT([&] { modifiers.FromJson(bad); },
                testing::ThrowsMessage<ReadError>("automations: automations must be an array"));
    EXPECT_EQ(modifiers.ToJson(), (json{{"automations", rules}, {"origin", "center"}}));

    // A value without a name cannot be written. The member is left out and logged, and the rest is
    // still written.
    modifiers.up = Axis{6};
    EXPECT_FALSE(modifiers.ToJson().contains("up"));
    EXPECT_THAT(log.Text(), HasSubstr("Cannot set up attribute in JSON"));
}

TEST(Modifiers, MergingTakesWhatIsSetAndAlwaysTheAutomations) {
    Modifiers lower = Modifiers::GetDefault();
    Modifiers upper;
    upper.scale = 2;
    upper.smoothCoplanar = false;
    // Only members set in `upper` replace those in `lower`: the scale becomes 2, while `up` keeps
    // its default Z because `upper` never set it.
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

    // Read after both copies were made, yet both show the rules, so reading changes the shared set
    // in place. Code that needs separate automations must start from a new record, not from a
    // copy.
    original.FromJson({{"automations", rules}});
    EXPECT_EQ(constructed.ToJson()["automations"], rules);
    EXPECT_EQ(assigned.ToJson()["automations"], rules);
    EXPECT_EQ(Modifiers().ToJson()["automations"], json::array()) << "a new record has a set of its own";
}
