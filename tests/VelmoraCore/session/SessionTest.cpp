/*
 * Checks how a session starts, takes options, loads files, clears itself and combines its own
 * modifiers with those of a file. The tests watch the error queue closely: a failure should add
 * exactly one entry and leave earlier imports alone. Two of them create a `Session` directly,
 * while the others go through `Conversion`, which brings folders and helpers along. Loading with
 * the flag set to true also starts preparing the simplification in the background, which `Clear`
 * has to cope with.
 */
#include "apputil/Paths.h"
#include "apputil/StringUtil.h"
#include "tests/VelmoraCore/session/Conversion.h"
#include "tests/support/Torus.h"

namespace Velmora {
namespace {

using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

// The constructor reads the options file, so each session is created while the file is in the
// state that it should meet: valid, damaged or gone. Removing it at the end of the setup also
// keeps it from later tests.
TEST(Session, StartsFromTheOptionsFile) {
    const fs::path file = BrennickUtil::Paths::InAppDataDir("options.json");

    WriteFile(file, R"({"copyMaps": false, "ply2vrmeshPath": "/no/such/tool"})");
    const Session configured;
    WriteFile(file, "not JSON");
    const Session damaged;
    fs::remove(file);
    const Session fresh;

    EXPECT_FALSE(configured.options.copyMaps);
    EXPECT_EQ(configured.options.ply2vrmeshPath, "/no/such/tool");
    // A tool path from the file is taken without a check; only `SetOptions` reports an absent
    // tool, with code 81.
    EXPECT_THAT(Codes(configured.errors.errors), IsEmpty());
    // A damaged file leaves the same options as no file, and differs only in the error it queues.
    EXPECT_EQ(damaged.options, fresh.options);
    EXPECT_THAT(Codes(damaged.errors.errors), ElementsAre(12));
    EXPECT_THAT(Codes(fresh.errors.errors), IsEmpty());
}

TEST(Session, ChecksTheToolOnlyWhenItsPathChanges) {
    Session session;
    Options options;
    options.ply2vrmeshPath = "/no/such/tool";
    session.SetOptions(options);
    // The tool path stays the same in the second call, so the one entry expected below comes from
    // the first. The options are applied although the tool doesn't exist.
    options.copyMaps = false;
    session.SetOptions(options);

    EXPECT_EQ(session.options, options);
    ASSERT_THAT(Codes(session.errors.errors), ElementsAre(81));
    EXPECT_EQ(session.errors.errors.front().details, "/no/such/tool");
}

TEST(Session, FailedLoadQueuesOneErrorAndKeepsTheImports) {
    Conversion conversion;
    Session& session = conversion.session;
    // Mixed case in the extension must not keep the file from loading, and the model name drops
    // the extension but keeps its case.
    ASSERT_TRUE(conversion.Load("BOX.Obj", BoxObj()));
    fs::create_directory(conversion.folder / "folder.stl");
    WriteFile(conversion.folder / "text.SKP", "not a model");

    const std::string folder = conversion.folder.Path().string() + "/";
    const std::tuple<const char*, int, std::string> cases[] = {
        {"notes.TxT", 51, ".TxT"},
        {"dot.", 51, "."},
        {"bare", 51, ""},
        {"missing.obj", 52, folder + "missing.obj: No such file or directory"},
        {"folder.stl", 52, folder + "folder.stl: Is a directory"},
        {"text.SKP", 50, ""},
    };
    // `Errors` leaves the queue as it is; `Pop` then takes the entry off, so the next case starts
    // with an empty queue.
    for (const auto& [name, code, details] : cases) {
        EXPECT_FALSE(session.LoadFile(conversion.folder / name, true));
        ASSERT_THAT(conversion.Errors(), ElementsAre(code)) << name;
        EXPECT_EQ(session.errors.Pop(session.errors.errors).details, details);
    }
    EXPECT_EQ(session.GetImport(0)->GetModelName(), "BOX");
    // An index past the last import gives null, which shows that none of the failed loads added
    // one.
    EXPECT_EQ(session.GetImport(1), nullptr);
}

TEST(Session, ClearsWhileAWarmUpRuns) {
    Conversion conversion;
    Session& session = conversion.session;
    session.SetModifiers({});
    ASSERT_TRUE(session.LoadFile(Torus(20'000).WriteObj(conversion.folder / "torus.obj"), true));
    // The throw proves that the load left a warm-up pending. Without it, `Clear` below would not
    // be tested against one.
    EXPECT_THROW(conversion.GetImport().WarmUpSimplification(false, false), std::runtime_error) << "one is pending";

    session.Clear();
    EXPECT_EQ(session.GetImport(0), nullptr);
    EXPECT_THROW(session.GetModifiers(), std::runtime_error);
}

TEST(Session, ValuesOfTheFileShowOnlyWhereTheSessionSetsNone) {
    Conversion conversion;
    Session& session = conversion.session;
    // The replacement gives the file a unit scale of 2.5, a value that is easily told from the
    // default.
    const std::string fbx = BrennickUtil::Replace(ReadFile(assimpModels / "FBX/cubes_with_names.fbx"),
                                                  R"("UnitScaleFactor", "double", "Number", "",1)",
                                                  R"("UnitScaleFactor", "double", "Number", "",2.5)");
    ASSERT_TRUE(conversion.Load("cubes.FBX", fbx));
    // At first the session sets its values itself, so the file's scale doesn't show.
    EXPECT_EQ(session.GetModifiers(), Modifiers::GetDefault());
    const Measures asLoaded = conversion.ExportAndMeasure();

    // A new `Modifiers` sets nothing, so after this only `smoothCoplanar` belongs to the session
    // and the rest is open to the file.
    Modifiers partial;
    partial.smoothCoplanar = false;
    session.SetModifiers(partial);
    Modifiers expected = partial;
    expected.scale = 2.5f;
    expected.up = Axis::Y;
    expected.proxyPlaceholderFaceSkippingCount = 30;
    const Measures adjusted = conversion.ExportAndMeasure();

    EXPECT_EQ(session.GetModifiers(), expected);
    // With Y up, the height in the file becomes Z in the output. Lengths grow by 2.5, and areas by
    // 2.5 * 2.5 = 6.25.
    EXPECT_NEAR(adjusted.max.z, 2.5 * asLoaded.max.y, 1e-3);
    EXPECT_NEAR(adjusted.area / asLoaded.area, 2.5 * 2.5, 1e-3);
}

}  // namespace
}  // namespace Velmora
