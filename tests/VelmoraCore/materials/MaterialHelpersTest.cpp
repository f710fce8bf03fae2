/*
 * Checks the helpers that clean material names, guess a material's type, find a .vrmat file and,
 * above all, turn the map paths stored in a model into paths on this disk. The search tests share
 * a fixture: they write files under a temporary root, pass paths as a model might hold them to
 * `Consolidate`, and compare the results in the same order. What the search did not find is left
 * in `missing` and its warnings gather in `queue`, so both are read after the call.
 */
#include "VelmoraCore/materials/MaterialHelpers.h"
#include "tests/support/Support.h"

using namespace Testing;
using namespace Velmora;
using namespace Velmora::MaterialHelpers;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

TEST(MaterialHelpers, CleansNames) {
    std::string name = "a/\"'\\,:\n\t\f\r@*<>b é&2";
    CleanUpName(name);
    EXPECT_EQ(name, "ab é&2");
}

TEST(MaterialHelpers, GuessesFromWordsInTheName) {
    using enum MaterialType;
    // A word counts inside a longer one and in either letter case: "Flight" holds "light" and
    // gives Emissive. Where two words match, one type takes precedence, so "Gold Leaf" is Metal
    // and "Paper light" Translucent. Refractiveness is judged apart from the type.
    const std::tuple<const char*, MaterialType, bool> cases[] = {
        {"Brushed Steel", Metal, false},   {"Gold Leaf", Metal, false},
        {"LEAVES_01", Translucent, false}, {"Paper light", Translucent, false},
        {"Flight deck", Emissive, false},  {"Lead glass", Metal, true},
        {"WATER", Generic, true},          {"Wood", Generic, false}};
    for (const auto& [name, type, refractive] : cases) {
        EXPECT_EQ(InferTypeFromName(name), type) << name;
        EXPECT_EQ(InferRefractivenessFromName(name), refractive) << name;
    }
}

TEST(MaterialHelpers, FindsTheVrmatFileBesideTheModelOrInItsOwnFolder) {
    const TemporaryFolder folder;
    // Writing x turns Oak.vrmat into a folder, so the search must pass over it and take
    // Oak/Oak.vrmat.
    for (const char* file : {"Brick.vrmat", "Brick/Brick.vrmat", "Oak.vrmat/x", "Oak/Oak.vrmat"})
        WriteFile(folder / file, "");
    EXPECT_EQ(FindVrmatFile("Brick", {folder.Path()}), folder / "Brick.vrmat");
    EXPECT_EQ(FindVrmatFile("Oak", {folder.Path()}), folder / "Oak/Oak.vrmat");
    EXPECT_EQ(FindVrmatFile("Pine", {folder.Path()}), "");
}

class ConsolidateTest : public testing::Test {
protected:
    /// Where each of the paths ends up, as the maps of one model.
    std::vector<fs::path> Consolidate(const std::vector<fs::path>& paths, bool reportMissing = true) {
        std::vector<Material> materials(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) materials[i].maps[MapType::diffuse] = paths[i];
        // `queue` is not emptied here, so warnings add up over several calls within one test.
        missing.clear();
        for (const fs::path* map : ConsolidateMaterialsMapPaths(materials, {model}, queue, reportMissing)) {
            missing.push_back(*map);
        }

        std::vector<fs::path> found;
        for (const Material& material : materials) found.push_back(material.GetMapPath(MapType::diffuse));
        return found;
    }

    // Must stay above `model`, which is initialised from it.
    TemporaryFolder root;
    fs::path model = root / "model";
    ErrorQueue queue;
    std::vector<fs::path> missing;  ///< What the last search did not find.
};

TEST_F(ConsolidateTest, FindsEachMapInTheFirstFolderThatHoldsIt) {
    const std::pair<fs::path, fs::path> writtenAndFound[] = {
        {"textures\\wood.jpg", model / "textures/wood.jpg"},
        {"./textures//wood.jpg", model / "./textures//wood.jpg"},
        {"other/wood.jpg", model / "wood.jpg"},
        {"C:\\old\\deep.png", model / "a/b/c/deep.png"},
        {"/old/twice.png", model / "a/b/twice.png"},
        {"d/below.png", model / "a/b/c/d/below.png"},
        {"../beside/up.png", model / "../beside/up.png"},
        {"bare", model / "z/bare"},
        {root / "shelf/known.png", root / "shelf/known.png"},
        {"neighbour.png", root / "shelf/neighbour.png"},
        {"b\xE9ton.png", model / "z/b\xE9ton.png"},
        {"f\xE9"
         "e/ch\xEAne.png",
         model / "fée/chêne.png"},
    };
    WriteFile(model / "z/twice.png", "");
    // A link to itself cannot be resolved, and the walk through the subfolders must get past it.
    fs::create_symlink("loop", model / "loop");

    std::vector<fs::path> written, expected;
    for (const auto& [path, found] : writtenAndFound) {
        written.push_back(path);
        expected.push_back(WriteFile(found, ""));
    }
    EXPECT_EQ(Consolidate(written), expected);
    EXPECT_TRUE(queue.warnings.empty());
}

TEST_F(ConsolidateTest, ANameInAnotherLetterCaseIsMatchedInEachFolderAfterItsOwnSpelling) {
    const std::pair<fs::path, fs::path> writtenAndFound[] = {
        {"Textures\\WOOD.PNG", model / "textures/wood.png"},
        {"stone.PNG", model / "STONE.png"},
        {"Oak.png", model / "Oak.png"},
        {"C:\\Maps\\BRICK.jpg", model / "a/Brick.JPG"},
        {"C:\\old\\deep.png", model / "DEEP.png"},
        {"TILES/../TILES/Tile.png", model / "tiles/../tiles/TILE.png"},
        {root / "shelf/LEAF.PNG", root / "shelf/leaf.png"},
    };
    // Rivals to the expected files. Oak.png beats OAK.png by its exact spelling, yet DEEP.png in
    // the model's folder beats the exact a/b/c/deep.png, because the nearer folder goes first.
    for (const char* other : {"wood.png", "Stone.png", "OAK.png", "a/b/c/deep.png", "tiles/tile.png"}) {
        WriteFile(model / other, "");
    }

    std::vector<fs::path> written, expected;
    for (const auto& [path, found] : writtenAndFound) {
        written.push_back(path);
        expected.push_back(WriteFile(found, ""));
    }
    EXPECT_EQ(Consolidate(written), expected);
    EXPECT_THAT(missing, IsEmpty());
}

TEST_F(ConsolidateTest, ARelativePathIsLookedForNearTheModelOnlyAndNeverInTheWorkingFolder) {
    const TemporaryFolder working;
    WriteFile(working / "wood.png", "namesake");
    WriteFile(working / "stone.png", "");
    WriteFile(working / "lib/stone.png", "");
    WriteFile(root / "lib/oak.png", "");
    const fs::path wood = WriteFile(model / "wood.png", ""), oak = WriteFile(model / "oak.png", "");
    const fs::path known = WriteFile(root / "lib/known.png", "");

    const WorkingFolder inside(working.Path());
    for (const bool reportMissing : {true, false}) {
        EXPECT_THAT(Consolidate({"wood.png", "oak.png", known, "stone.png", "lib/stone.png"}, reportMissing),
                    ElementsAre(wood, oak, known, model / "stone.png", model / "lib/stone.png"));
        EXPECT_THAT(missing, ElementsAre(model / "stone.png", model / "lib/stone.png"));
    }
    // Two warnings after two passes: both come from the pass with `reportMissing` set, while
    // `missing` is filled in either pass.
    ASSERT_THAT(Codes(queue.warnings), ElementsAre(57, 57));
    EXPECT_EQ(queue.warnings.front().details, "stone.png");
}

TEST_F(ConsolidateTest, AMapFoundNowhereLiesInTheModelsFolderAndIsAWarningOnRequest) {
    // Four folders down is beyond the search for a bare name; three down, as in the first test, is
    // within it.
    WriteFile(model / "a/b/c/d/deep.png", "");
    EXPECT_THAT(Consolidate({"deep.png", "/gone/deep.png"}, false), ElementsAre(model / "deep.png", "/gone/deep.png"));
    EXPECT_TRUE(queue.warnings.empty());
    EXPECT_THAT(missing, ElementsAre(model / "deep.png", "/gone/deep.png"));

    EXPECT_THAT(Consolidate({"old\\b\xE9ton.png"}), ElementsAre(model / "old/béton.png"));
    ASSERT_THAT(Codes(queue.warnings), ElementsAre(57));
    EXPECT_EQ(queue.warnings.front().details, "old/béton.png");
}

TEST_F(ConsolidateTest, PathsThatTheFileSystemRefusesDoNotStopTheSearch) {
    const fs::path wood = WriteFile(model / "z/wood.jpg", "");
    fs::create_symlink("loop", model / "loop");
    // A name of 300 characters exceeds the 255 that common file systems allow, so even asking
    // whether the path exists fails. In the first two paths only the folder is refused, and
    // wood.jpg is still found by its bare name.
    const std::string tooLong(300, 'x');
    EXPECT_THAT(Consolidate({"loop/wood.jpg", tooLong + "/wood.jpg", tooLong + ".jpg"}),
                ElementsAre(wood, wood, model / (tooLong + ".jpg")));
}

}  // namespace
