/*
 * Exports small scenes through an Exporting object and checks the SKP model that comes out, the
 * files written beside it and the queued errors and warnings. A test sets modifiers, options and
 * materials first, then calls Convert for a model to inspect or Export for plain success or
 * failure. One Exporting may serve several exports, so later ones meet the settings and files of
 * the earlier. SkpInput adds a first export whose result is the input of a second.
 */
#include <nlohmann/json.hpp>

#include "VelmoraCore/skp/Checked.h"
#include "tests/VelmoraCore/export/Exporting.h"
#include "tests/support/Converter.h"

using namespace Testing;
using namespace Velmora;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// The length format stays 0 for all four units, while the length unit runs from 4 for metres down
// to 1 for feet.
TEST(SkpExporter, NamesTheModelAndSetsItsUnits) {
    const struct {
        Unit unit;
        int32_t format, lengthUnit;
    } cases[] = {{Unit::Meter, 0, 4}, {Unit::Centimeter, 0, 3}, {Unit::Millimeter, 0, 2}, {Unit::Foot, 0, 1}};
    for (const auto& c : cases) {
        Exporting exporting;
        exporting.modifiers.sourceUnit = c.unit;
        const auto model = exporting.Convert({Triangle()});

        const skp::Dictionary& units = *skp::FindDictionary(model->options, "UnitsOptions");
        // std::get throws when the value is held as another type, so the stored type is tested
        // along with the number.
        EXPECT_EQ(std::get<int32_t>(units.Find("LengthFormat")->data), c.format);
        EXPECT_EQ(std::get<int32_t>(units.Find("LengthUnit")->data), c.lengthUnit);
        EXPECT_EQ(std::get<std::string>(model->properties.Find("Name")->data), "chair");
        EXPECT_EQ(Attribute(*model, "VRayData", "main_plugin"), "/chair");
        EXPECT_FALSE(model->drawSilhouettes);
    }
}

// The translucent material gains a base material that goes ahead of the whole list. So Leaf,
// number 1 of the two given, ends up third, and index 1 in the model's list now means chair_Wood.
TEST(SkpExporter, PutsBaseMaterialsFirstAndPaintsWithTheMainOnes) {
    Exporting exporting;
    exporting.materials = {Named("Wood"), Named("Leaf", MaterialType::Translucent)};
    MeshData leaf = Triangle();
    leaf.material = 1;

    const auto model = exporting.Convert({leaf});
    EXPECT_THAT(MaterialNames(*model), ElementsAre("chair_Leaf_base", "chair_Wood", "chair_Leaf"));
    const skp::Entities& mesh = Inside(model->root);
    // A face holds an index into the materials of its own entities, so the name has to be looked
    // up there.
    EXPECT_EQ(mesh.materials[mesh.faces.at(0).back.material]->name, "chair_Leaf");

    exporting.options.prefixMaterials = false;
    EXPECT_THAT(MaterialNames(*exporting.Convert({leaf})), ElementsAre("Leaf_base", "Wood", "Leaf"));
}

// Both maps are called wood.png but lie in different folders, so one copy needs another name. The
// first keeps wood.png, the second becomes wood_2.png, and both the Thea file and the companion
// model must use the new name for Ash.
TEST(SkpExporter, CopiesClashingMapsUnderNamesThatEveryReferenceFollows) {
    Exporting exporting;
    exporting.materials = {Named("Oak"), Named("Ash")};
    const fs::path oak = exporting.materials[0].maps[MapType::diffuse] = WriteImage(exporting.source / "a/wood.png", 4);
    const fs::path ash = exporting.materials[1].maps[MapType::diffuse] = WriteImage(exporting.source / "b/wood.png", 8);

    exporting.options.copyMaps = false;
    exporting.Convert({Triangle()});
    EXPECT_THAT(ListFolder(exporting.folder.Path()), ElementsAre("chair.skp"));

    exporting.options.copyMaps = true;
    exporting.modifiers.proxyEnscape = exporting.modifiers.proxyThea = true;
    exporting.Convert({Triangle()});
    EXPECT_EQ(ReadFile(exporting.folder / "wood.png"), ReadFile(oak));
    EXPECT_EQ(ReadFile(exporting.folder / "wood_2.png"), ReadFile(ash));
    EXPECT_THAT(ReadFile(exporting.folder / "chair_thea.xml"), HasSubstr("wood_2.png"));
    const auto companion = skp::ReadSkpFile(exporting.folder / "chair_fullGeometry.skp");
    // Neither material is translucent, so no base material shifts the list and index 1 is still
    // Ash.
    EXPECT_THAT(Attribute(*companion->materials.at(1), "Enscape.Material", "MaterialData"), HasSubstr("wood_2.png"));
}

// Seven unusable paths are spread over six materials: garbage.png is the diffuse map of both C and
// E, and folder.png serves B as diffuse and D as opacity map. Each path must still be reported a
// single time per export, and the export must succeed.
TEST(SkpExporter, WarnsOnceOfEachMapThatCannotBeUsed) {
    using enum MapType;
    Exporting exporting;
    const fs::path& source = exporting.source.Path();
    const std::string png = ReadFile(WriteImage(source / "whole.png", 64, 64));
    // Half the bytes of a whole image leave a valid beginning, which a check of the header alone
    // would accept.
    const fs::path empty = WriteFile(source / "empty.png", ""), folder = source / "folder.png",
                   garbage = WriteFile(source / "garbage.png", "no image at all"),
                   truncated = WriteFile(source / "truncated.png", png.substr(0, png.size() / 2)),
                   emptyBump = WriteFile(source / "bump.png", ""), missing = source / "missing.png",
                   crashing = WriteCrashingImage(source / "crashing.iff");
    fs::create_directory(folder);

    exporting.materials = {Named("A"), Named("B", MaterialType::Translucent), Named("C"), Named("D"), Named("E"),
                           Named("F")};
    exporting.materials[0].maps = {{diffuse, empty}};
    // A translucent material is written together with a base material, so its map may be met more
    // than once in one model.
    exporting.materials[1].maps = {{diffuse, folder}};
    exporting.materials[2].maps = {{diffuse, garbage}, {bump, emptyBump}};
    exporting.materials[3].maps = {{diffuse, truncated}, {opacity, folder}};
    exporting.materials[4].maps = {{diffuse, garbage}, {displacement, missing}};
    exporting.materials[5].maps = {{diffuse, crashing}};
    // The companion model writes every material once more.
    exporting.modifiers.proxyEnscape = true;
    exporting.modifiers.proxyPlaceholder = ProxyPlaceholder::FullGeometry;

    for (const bool copyMaps : {true, false}) {
        exporting.options.copyMaps = copyMaps;
        ASSERT_TRUE(exporting.Export(*MakeScene({Triangle()})));
        std::vector<std::string> warned;
        // Popping the warnings also empties the queue for the next round, which would otherwise
        // count these again.
        for (; !exporting.errors.warnings.empty(); exporting.errors.warnings.pop()) {
            EXPECT_EQ(exporting.errors.warnings.front().code, ErrorCode::MapFileNotFound);
            warned.push_back(exporting.errors.warnings.front().details);
        }
        // The matcher wants exactly one element for each path, so a repeated warning fails as
        // surely as a missing one; the order is left open.
        EXPECT_THAT(warned,
                    testing::UnorderedElementsAre(empty.string(), folder.string(), garbage.string(), truncated.string(),
                                                  emptyBump.string(), crashing.string(), missing.string()));
        EXPECT_THAT(exporting.Errors(), IsEmpty());
    }
}

// Two exports fail for different reasons: first the disk is full, then the root node is moved by
// an infinite distance. Each must add one error 70, leave no partial file in the folder and keep
// the old bytes.
TEST(SkpExporter, AFailedExportHasAnErrorCodeAndLeavesTheOldFile) {
    const auto scene = MakeScene({Triangle()});
    Exporting exporting;
    WriteFile(exporting.output, "old");
    {
        // The inner block ends the full disk before the second export, so that one has to fail by
        // its infinite translation.
        const FullDisk full(100);
        EXPECT_FALSE(exporting.Export(*scene));
    }
    EXPECT_FALSE(exporting.Export(*MakeScene({Triangle()}, {"root", {0}, {INFINITY, 0, 0}})));
    EXPECT_THAT(exporting.Errors(), ElementsAre(70, 70));
    EXPECT_THAT(ListFolder(exporting.folder.Path()), ElementsAre("chair.skp"));
    EXPECT_EQ(ReadFile(exporting.output), "old");
}

TEST(SkpExporter, AFailedCompanionCostsOnlyTheEnscapeProxy) {
    Exporting exporting;
    exporting.modifiers.proxyEnscape = true;
    // A folder in the companion's place keeps that file from being written.
    fs::create_directory(exporting.folder / "chair_fullGeometry.skp");

    // The main model still comes out, with an empty reference where the companion's name would be.
    EXPECT_THAT(Attribute(*exporting.Convert({Triangle()}), "Enscape.Proxy", "FileName"), IsEmpty());
    EXPECT_THAT(exporting.Errors(), ElementsAre(74));
}

// With absolute paths the references start with the output folder. Otherwise they are bare file
// names, because an empty path joined with a name gives just the name. The prefix, be it a plain
// folder or a Windows path ending in a backslash, must not show up in either reference.
TEST(SkpExporter, RefersToItsProxyFilesAsTheOptionsSayAndNeverByThePrefixOfTheMaps) {
    Exporting exporting;
    exporting.modifiers.proxyEnscape = exporting.modifiers.proxyVray = true;
    exporting.options.ply2vrmeshPath = WriteConverter(exporting.source / "ply2vrmesh");
    const std::tuple<bool, const char*, fs::path> cases[] = {
        {true, "textures", exporting.folder.Path()}, {false, "textures", ""}, {false, R"(C:\tex\)", ""}};
    for (const auto& [absolute, prefix, folder] : cases) {
        exporting.options.absolutePaths = absolute;
        exporting.options.relativePathsPrefix = prefix;
        const auto model = exporting.Convert({Triangle()});
        EXPECT_EQ(Attribute(*model, "Enscape.Proxy", "FileName"), (folder / "chair_fullGeometry.skp").string());
        // The plugin is stored as JSON text under the name that main_plugin gives, so the path is
        // compared after parsing, when escapes are undone.
        const auto plugin = nlohmann::json::parse(Attribute(*model, "VRayPlugins", "/chair"));
        EXPECT_EQ(plugin["params"]["file"], (folder / "chair.vrmesh").string());
    }
    EXPECT_THAT(exporting.Errors(), IsEmpty());
}

TEST(SkpExporter, MakesTheFolderOfTheOutputWhateverTheOptions) {
    for (const bool copyMaps : {false, true}) {
        Exporting exporting;
        exporting.options.copyMaps = copyMaps;
        // Neither new nor er exists yet, so the export has to create both levels.
        exporting.output = exporting.folder / "new/er/chair.skp";
        EXPECT_TRUE(exporting.Export(*MakeScene({Triangle()})));
        EXPECT_THAT(ListFolder(exporting.folder / "new/er"), ElementsAre("chair.skp"));
    }
}

/// "first.skp" in metres, with the materials "first_Wood" and "first_Steel".
struct SkpInput : testing::Test, Exporting {
    // A separate Exporting writes the input, so its settings do not reach the fixture's own. The
    // file goes to the fixture's source folder and therefore outlives that local object. The body
    // runs after all members are initialised, so input is already set.
    SkpInput() {
        Exporting first;
        first.output = input;
        first.materials = {Named("Wood"), Named("Steel")};
        first.modifiers.sourceUnit = Unit::Meter;
        first.Convert({Triangle()});
    }

    std::unique_ptr<skp::Model> Reexport() {
        // The input is opened once for each argument, giving Export two separate models. EXPECT is
        // used because ASSERT returns without a value and so cannot stand in a function that has a
        // result.
        EXPECT_TRUE(Export(SkpUtil::OpenModel(input, errors), SkpUtil::OpenModel(input, errors)));
        return skp::ReadSkpFile(output);
    }

    fs::path input = source / "first.skp";
};

TEST_F(SkpInput, KeepsItsNameUnitsAndMaterials) {
    // The input's own unit has to win: LengthUnit stays 4 for metres although the modifier says
    // feet, which would give 1. The plugin, in contrast, takes its name from the output.
    modifiers.sourceUnit = Unit::Foot;
    const auto model = Reexport();
    EXPECT_EQ(std::get<std::string>(model->properties.Find("Name")->data), "first");
    EXPECT_EQ(std::get<int32_t>(skp::FindDictionary(model->options, "UnitsOptions")->Find("LengthUnit")->data), 4);
    EXPECT_THAT(MaterialNames(*model), ElementsAre("first_Wood", "first_Steel"));
    EXPECT_EQ(Attribute(*model, "VRayData", "main_plugin"), "/chair");
}

// Materials are matched by position. One new material replaces first_Wood and leaves first_Steel.
// Of three, Oak and Iron replace the two that exist, while Leaf has no counterpart and is left
// out, without a base material and without an error in the log.
TEST_F(SkpInput, OverwritesOnlyTheMaterialsThatBothListsHave) {
    modifiers.overwriteSkpMaterials = true;
    materials = {Named("Oak")};
    EXPECT_THAT(MaterialNames(*Reexport()), ElementsAre("chair_Oak", "first_Steel"));

    materials = {Named("Oak"), Named("Iron"), Named("Leaf", MaterialType::Translucent)};
    const LogCapture log;
    EXPECT_THAT(MaterialNames(*Reexport()), ElementsAre("chair_Oak", "chair_Iron"));
    EXPECT_THAT(log.Text(), testing::Not(HasSubstr("error")));
}

TEST_F(SkpInput, GoesOnWithoutAProxyScene) {
    modifiers.proxyThea = modifiers.proxyVray = true;
    modifiers.proxyPlaceholder = ProxyPlaceholder::BoundingBoxWireframe;
    // Reexport also checks that the export succeeds, so two failed proxies must cost neither the
    // model nor its wireframe placeholder.
    EXPECT_THAT(Outline(Reexport()->root), testing::StartsWith("lines:"));
    // Error 75 belongs to the Thea proxy and 76 to the V-Ray one, each reported once.
    EXPECT_THAT(Errors(), ElementsAre(75, 76));
}

}  // namespace
