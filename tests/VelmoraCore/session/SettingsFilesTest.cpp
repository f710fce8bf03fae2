/*
 * Saves and loads the option and preset files, and checks which error each kind of failure queues
 * and that a failure changes nothing. The fixture's two helpers empty the queue as they read it,
 * so that each check sees just the errors since the last one. Options and presets have codes of
 * their own for the same cause, for instance 12 and 32 for text that can't be used.
 */
#include <nlohmann/json.hpp>

#include "VelmoraCore/automations/AutomationSet.h"
#include "VelmoraCore/session/Session.h"
#include "VelmoraCore/settings/Modifiers.h"
#include "tests/support/Support.h"

namespace Velmora {
namespace {

using namespace Testing;
using testing::ElementsAre;

// `file` is built from `folder`, so it must be declared after it. Its accented name sends a
// non-ASCII path through each load and save that uses it.
struct SettingsFiles : testing::Test {
    std::vector<int> TakeErrors() { return Codes(std::exchange(session.errors.errors, {})); }
    std::vector<Error> TakeErrorRecords() {
        std::vector<Error> taken;
        while (!session.errors.IsEmpty(session.errors.errors))
            taken.push_back(session.errors.Pop(session.errors.errors));
        return taken;
    }

    TemporaryFolder folder;
    fs::path file = folder / "réglages.json";
    Session session;
};

TEST_F(SettingsFiles, OptionsComeBack) {
    // Filled by position with values chosen to differ from the defaults, so that a field lost on
    // the way shows in the comparison.
    session.options = {false, false, "cartes/é", false, 10, 1.5f, "/opt/ply2vrmesh", 80};
    ASSERT_TRUE(session.SaveOptions(file));
    EXPECT_THAT(ReadFile(file), testing::StartsWith("{\n    \"absolutePaths\": false,\n"));
    EXPECT_THAT(ReadFile(file), testing::EndsWith("\"cartes/é\"\n}"));

    Session other;
    ASSERT_TRUE(other.LoadOptions(file));
    EXPECT_EQ(other.options, session.options);
}

TEST_F(SettingsFiles, PresetComesBackOverTheCurrentModifiers) {
    // Clears the modifiers first, so that the preset holds little more than what is set next. Had
    // a scale been saved, the 3 of the other session would not survive the load.
    session.SetModifiers({});
    session.modifiers.up = Axis::NY;
    session.modifiers.automations->NewRule();
    // An export creates its folders, and a preset saved beside it should not need them first.
    const fs::path inNewFolders = folder / "new" / "folders" / "preset.json";
    ASSERT_TRUE(session.SavePreset(inNewFolders));
    WriteFile(inNewFolders, ReadFile(inNewFolders) + " what follows the value is not read");

    Session other;
    other.modifiers.scale = 3.f;
    ASSERT_TRUE(other.LoadPreset(inNewFolders));
    EXPECT_EQ(other.modifiers.up, Axis::NY);
    EXPECT_EQ(other.modifiers.scale, 3);
    EXPECT_FALSE(other.modifiers.automations->IsEmpty());
}

TEST_F(SettingsFiles, FailedLoadsTellTheirCause) {
    const std::pair<fs::path, std::vector<int>> cases[] = {
        {folder / "missing" / "file", {}},
        {folder.Path(), {11, 31}},
        {WriteFile(folder / "empty", ""), {12, 32}},
        {WriteFile(folder / "cut", R"({"scale": 2, "copyMaps": fal)"), {12, 32}},
        {WriteFile(folder / "list", R"([{"scale": 2, "copyMaps": false}])"), {12, 32}},
        {WriteFile(folder / "number", "42"), {12, 32}},
        {folder / std::string(300, 'x'), {10, 30}},
    };
    for (const auto& [path, codes] : cases) {
        EXPECT_FALSE(session.LoadOptions(path));
        EXPECT_FALSE(session.LoadPreset(path));
        EXPECT_EQ(TakeErrors(), codes) << path;
    }
    // The cut text and the list both name a scale, so this would reveal a file that was partly
    // applied.
    EXPECT_EQ(session.modifiers, Modifiers::GetDefault());

    EXPECT_FALSE(session.LoadPreset(WriteFile(file, R"({"automations": 1})")));
    EXPECT_THAT(TakeErrors(), ElementsAre(30));
}

TEST_F(SettingsFiles, APresetThatFailsChangesNothingAndSaysWhy) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {R"({"scale": 2, "automationsEnabled": true, "automations": [{"conditions": [[]], "actions": [
            {"attribute": "opacity", "value": 0.1}, {"attribute": "type", "value": "glassy"}]}]})",
         30, R"(automations: rule 0: action 1: Cannot convert "glassy" to enum)"},
        {R"({"scale": 2, "automations": {"a": 1}})", 30, "automations: automations must be an array"},
        {R"({"automations": [{"actions": [{"attribute": "bumpNormal", "value": true}]}]})", 32,
         "automations: rule 0: action 0: [json.exception.type_error"},
        {R"({"up": "x", "proxyPlaceholderFaceSkippingCount": -5})", 30,
         "proxyPlaceholderFaceSkippingCount must be a whole number from 1 to 4294967295"},
        {"null", 32, "the file holds no JSON object"},
    };
    // Gives the session a rule to lose; with empty automations, a load that cleared them would go
    // unnoticed.
    session.modifiers.automations->NewRule();
    // The automations are reached through a pointer, so the state is kept as JSON, which later
    // changes to the rules can't touch.
    const nlohmann::json before = session.modifiers.ToJson();
    for (const auto& [text, code, details] : cases) {
        EXPECT_FALSE(session.LoadPreset(WriteFile(file, text))) << text;
        const std::queue<Error> errors = std::exchange(session.errors.errors, {});
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(static_cast<int>(errors.front().code), code) << text;
        // Compared by its beginning, because the text of a JSON exception goes on after the part
        // given here.
        EXPECT_THAT(errors.front().details, testing::StartsWith(details));
        EXPECT_EQ(session.modifiers.ToJson(), before) << text;
    }
}

TEST_F(SettingsFiles, AFileThatCannotBeWrittenIsNamedWithTheReason) {
    // A path below a regular file, so the system refuses it as "Not a directory".
    const fs::path blocked = WriteFile(folder / "blocked", "") / "file";
    const std::pair<fs::path, std::string> cases[] = {
        {blocked, ": Not a directory"},
        {folder.Path(), ": Is a directory"},
    };
    for (const auto& [path, reason] : cases) {
        EXPECT_FALSE(session.SaveOptions(path));
        EXPECT_FALSE(session.SavePreset(path));
        const std::vector<Error> errors = TakeErrorRecords();
        ASSERT_EQ(errors.size(), 2u) << path;
        // The queue keeps the order of the calls: options first, then the preset.
        EXPECT_EQ(std::vector({errors[0].code, errors[1].code}),
                  std::vector({ErrorCode::SaveOptionsCannotOpen, ErrorCode::SavePresetCannotOpen}));
        for (const Error& error : errors) EXPECT_EQ(error.details, path.string() + reason);
    }
}

TEST_F(SettingsFiles, FailedSavesLeaveTheOldFileWhole) {
    WriteFile(file, "old");
    {
        // Limited to this block, so that the failure after it has another cause.
        const FullDisk fullDisk(20);
        EXPECT_FALSE(session.SaveOptions(file));
        EXPECT_FALSE(session.SavePreset(file));
    }
    // This byte can't occur in UTF-8, so the JSON text can't be produced, and the save has to fail
    // before it replaces the file.
    session.options.relativePathsPrefix = "\xFF";
    EXPECT_FALSE(session.SaveOptions(file));

    EXPECT_THAT(TakeErrors(), ElementsAre(22, 42, 22));
    EXPECT_EQ(ReadFile(file), "old");
    // No temporary file may stay behind either.
    EXPECT_THAT(ListFolder(folder.Path()), ElementsAre(file.filename().string()));
}

}  // namespace
}  // namespace Velmora
