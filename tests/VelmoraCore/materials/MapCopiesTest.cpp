/*
 * Plans and makes copies of texture maps in a temporary folder and checks their names, their bytes
 * and the references to them. PlanMapCopies settles the names and returns materials that know
 * them, and SaveMaps on those materials then writes the files. Files made by File hold their own
 * relative path, so the content of a copy tells its source. The fixture's Export runs both steps
 * in that order and returns the names.
 */
#include "VelmoraCore/materials/MapCopies.h"
#include "tests/VelmoraCore/materials/WrittenMaterial.h"
#include "tests/support/Vrmat.h"

using namespace Testing;
using namespace Velmora;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

class MapCopiesTest : public testing::Test {
protected:
    /// A file that holds its own path, so that a copy tells where it came from.
    fs::path File(const std::string& path) const { return WriteFile(root / path, path); }

    // Material i holds map i in its diffuse slot, so results can be compared in the order of the
    // maps.
    static std::vector<Material> WithMaps(const std::vector<fs::path>& maps) {
        std::vector<Material> materials(maps.size());
        for (size_t i = 0; i < maps.size(); ++i) materials[i].maps[MapType::diffuse] = maps[i];
        return materials;
    }

    /// Copies the maps as an export does, and gives the name of each one's copy, which must hold its bytes.
    std::vector<std::string> Export(const std::vector<fs::path>& maps) const {
        std::vector<std::string> bytes, names;
        // Read before anything is copied, since a map may itself lie in the output folder, where a
        // wrong copy could overwrite it.
        for (const fs::path& map : maps) bytes.push_back(ReadFile(map));

        const auto materials = PlanMapCopies(WithMaps(maps), {}, {root.Path()}, out);
        for (const Material& material : materials) material.SaveMaps({root.Path()}, out);
        // A second loop, so that a later copy that replaced an earlier one is noticed.
        for (const Material& material : materials) {
            const fs::path copy = material.GetMapFilename(MapType::diffuse, {}, out);
            EXPECT_EQ(ReadFile(copy), bytes[names.size()]) << copy;
            names.push_back(copy.filename().string());
        }
        return names;
    }

    TemporaryFolder root;
    fs::path out = root / "out";
};

TEST_F(MapCopiesTest, LaterNamesakesAreNumberedAlikeInEveryExport) {
    // b/wood.png skips wood_2.png, which belongs to a map further down the list, and becomes
    // wood_3.png. WOOD.png clashes too, as case is ignored, and gets the next number, 4. The two
    // paths with .. lead to files already listed, so eight maps make six copies.
    const std::vector<fs::path> maps = {File("a/wood.png"),       File("b/wood.png"),   root / "b/../a/wood.png",
                                        root / "a/../b/wood.png", File("c/wood_2.png"), File("d/WOOD.png"),
                                        File("b\xE9ton.png"),     File("béton.png")};
    // The second round meets the copies of the first and has to arrive at the same names.
    for (int round = 0; round < 2; ++round) {
        EXPECT_THAT(Export(maps), ElementsAre("wood.png", "wood_3.png", "wood.png", "wood_3.png", "wood_2.png",
                                              "WOOD_4.png", "béton.png", "béton_2.png"));
        EXPECT_EQ(ListFolder(out).size(), 6u);
    }
}

// In the output folder wood.png is itself a map and wood_2.png a stranger, so a/wood.png becomes
// wood_3.png. The name oak.png is taken as well, by the file behind link.png.
TEST_F(MapCopiesTest, NoCopyHarmsAMapOrAStrangerInTheOutputFolder) {
    File("out/wood_2.png");
    fs::create_symlink(File("out/oak.png"), root / "link.png");
    EXPECT_THAT(Export({File("a/wood.png"), File("out/wood.png"), File("a/oak.png"), root / "link.png"}),
                ElementsAre("wood_3.png", "wood.png", "oak_2.png", "link.png"));
    EXPECT_EQ(ReadFile(out / "wood_2.png"), "out/wood_2.png");
    EXPECT_EQ(ReadFile(out / "oak.png"), "out/oak.png");
}

TEST_F(MapCopiesTest, AFileOfTheUsersIsNeverReplacedAndASecondExportMakesNoSecondSet) {
    WriteFile(out / "wood.png", "mine");
    WriteFile(out / "s.png", "mine");
    // The bytes are those of the map a/same.png, so this file serves as its copy and is not
    // written again; the old time stamp proves that.
    const fs::path same = WriteFile(out / "same.png", "a/same.png");
    fs::last_write_time(same, 1);
    // The target does not exist, so fs::exists would call the name free, and writing through the
    // link would create a file elsewhere.
    fs::create_symlink(root / "nowhere", out / "link.png");
    fs::create_directory(out / "folder.png");

    const std::vector<fs::path> maps = {File("a/wood.png"), File("sub/s.png"), File("a/same.png"), File("a/link.png"),
                                        File("a/folder.png")};
    // In the second round the numbered copies are recognised as those of the same maps, so no
    // wood_3.png appears.
    for (int round = 0; round < 2; ++round) {
        EXPECT_THAT(Export(maps), ElementsAre("wood_2.png", "s_2.png", "same.png", "link_2.png", "folder_2.png"));
        EXPECT_THAT(ListFolder(out), ElementsAre("folder.png", "folder_2.png", "link.png", "link_2.png", "s.png",
                                                 "s_2.png", "same.png", "wood.png", "wood_2.png"));
    }
    EXPECT_EQ(ReadFile(out / "wood.png"), "mine");
    EXPECT_EQ(ReadFile(out / "s.png"), "mine");
    EXPECT_EQ(fs::last_write_time(same), 1);
    EXPECT_TRUE(fs::is_symlink(out / "link.png"));
}

TEST_F(MapCopiesTest, ASharedMapIsCopiedOnceEvenWithANestedExport) {
    const fs::path wood = File("wood.png");
    const auto materials = PlanMapCopies(WithMaps({wood, wood}), {}, {root.Path()}, out);
    materials[0].SaveMaps({root.Path()}, out);

    const LogCapture log;
    // Planning starts from materials that are already planned, as in a nested export. The log is
    // captured after the first copy, so a second one would show.
    PlanMapCopies(materials, {}, {root.Path()}, out)[1].SaveMaps({root.Path()}, out);
    EXPECT_THAT(log.Text(), Not(HasSubstr("Copying map ")));
}

TEST_F(MapCopiesTest, EveryReferenceFollowsBeforeAnythingIsCopied) {
    auto materials = WithMaps({WriteImage(root / "a/wood.png", 2), WriteImage(root / "b/wood.png", 8), ""});
    // The empty path just served to get a third material, which is to have a VRMat file and no map
    // of its own.
    materials[2].maps.clear();
    // The bitmap c/wood.png is found from root, the folder passed for the search, and not from the
    // VRMat file's own folder oak.
    materials[2].vrmatPath = WriteFile(root / "oak/oak.vrmat", Vrmat(VrmatBitmap("c/wood.png")));
    File("c/wood.png");
    Options options;
    options.absolutePaths = false;
    options.relativePathsPrefix = "maps";
    materials = PlanMapCopies(materials, options, {root.Path()}, out);

    const WrittenMaterial second(materials[1], out, options);
    EXPECT_EQ(second.TextureName(), "wood_2.png");
    // No copy exists yet, so the bytes have to come from the original map while the name is
    // already the new one.
    EXPECT_EQ(second.TextureBytes(), ReadFile(root / "b/wood.png"));
    for (const Texts& data : {second.Vray(), second.Thea(), second.Enscape()}) {
        EXPECT_THAT(data, testing::Contains(testing::Pair(testing::_, HasSubstr("maps/wood_2.png"))));
    }
    // The brackets make sure that the path is the whole text of its element.
    EXPECT_THAT(WrittenMaterial(materials[2], out, options).Dictionary("VRayVRMat").begin()->second,
                HasSubstr(">maps/wood_3.png<"));

    materials[2].SaveMaps({root.Path()}, out);
    EXPECT_EQ(ReadFile(out / "wood_3.png"), "c/wood.png");
}

// When the destination is root, the copies land in the very folder that is searched for bitmaps. A
// wood.png copied there for oak must not pass for pine's, nor the copy of maps/bark.png for
// birch's: each bitmap has to be the one beside its VRMat file.
TEST_F(MapCopiesTest, NoCopyBesideTheModelPassesForTheBitmapOfAVrmatFile) {
    std::vector<Material> materials = WithMaps({File("maps/bark.png")});
    const std::vector<std::string> bitmaps = {"oak/wood.png", "pine/wood.png", "birch/bark.png"};
    for (const std::string& bitmap : bitmaps) {
        const fs::path file = File(bitmap);
        materials.emplace_back().vrmatPath =
            WriteFile(file.parent_path() / "m.vrmat", Vrmat(VrmatBitmap("C:/old/" + file.filename().string())));
    }

    for (const fs::path& destination : {root.Path(), {root.Path()}, out}) {
        const auto planned = PlanMapCopies(materials, {}, {root.Path()}, destination);
        std::vector<std::string> copied;
        for (const Material& material : planned) {
            material.SaveMaps({root.Path()}, destination);
            // Read right after saving, the content names the source of this material's copy.
            copied.push_back(ReadFile(destination / material.GetCopyName(material.ListMapFiles({root.Path()}).at(0))));
        }
        EXPECT_THAT(copied, ElementsAre("maps/bark.png", bitmaps[0], bitmaps[1], bitmaps[2]));
    }
}

TEST_F(MapCopiesTest, AFileIsNeverCopiedOntoItself) {
    const fs::path wood = File("out/wood.png");
    fs::create_directory_symlink(out, root / "link");
    const LogCapture log;
    // The same file is named directly, through a linked folder and by a relative path, so
    // comparing paths as text would miss two of the three. Nothing is planned here, so SaveMaps
    // itself has to notice.
    for (const Material& material : WithMaps({wood, root / "link/wood.png", fs::relative(wood)})) {
        material.SaveMaps({root.Path()}, out);
    }
    EXPECT_EQ(ReadFile(wood), "out/wood.png");
    EXPECT_THAT(log.Text(), Not(HasSubstr("Copying map ")));
}

TEST_F(MapCopiesTest, AMissingMapIsOnlyLoggedButAFailedCopyThrowsAndHarmsNothing) {
    Material material;
    material.maps = {
        {MapType::bump, root / "gone.png"}, {MapType::diffuse, root.Path()}, {MapType::opacity, File("wood.png")}};
    // A different wood.png is in the way, so the later copy becomes wood_2.png even without a
    // plan.
    File("out/wood.png");
    {
        const FullDisk full(2);
        // The same call succeeds below once the disk has room, so neither the missing map nor the
        // folder is what throws here.
        EXPECT_THROW(material.SaveMaps({root.Path()}, out), fs::filesystem_error);
    }
    EXPECT_EQ(ReadFile(out / "wood.png"), "out/wood.png");

    const LogCapture log;
    material.SaveMaps({root.Path()}, out);
    EXPECT_THAT(log.Text(), HasSubstr("Cannot copy map " + (root / "gone.png").string()));
    // The listing also shows that the failed attempt left no partial file behind.
    EXPECT_THAT(ListFolder(out), ElementsAre("wood.png", "wood_2.png"));
    EXPECT_EQ(ReadFile(out / "wood_2.png"), "wood.png");
}

}  // namespace
