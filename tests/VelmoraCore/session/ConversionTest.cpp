/*
 * Runs models through a whole conversion, load, modifiers and export, and checks the written .skp
 * file by reading it back. Expected shapes come either from the loaded meshes, as MeasureModel
 * sees them, or from numbers worked out by hand. A test builds a Conversion, whose session keeps
 * the import, the modifiers and the collected error and warning codes, so a load must come before
 * an export, and codes from both pile up in the same lists. The tests on textures also read the
 * saved materials and the images copied beside the output, comparing them byte for byte with the
 * files they should come from.
 */
#include <map>
#include <numbers>
#include <optional>
#include <set>

#include <boost/filesystem/directory.hpp>
#include <fmt/format.h>

#include "apputil/StringUtil.h"
#include "tests/VelmoraCore/session/Conversion.h"
#include "tests/support/SavedModel.h"
#include "tests/support/SkpCheck.h"
#include "tests/support/Torus.h"
#include "tests/support/Vrmat.h"

namespace Velmora {
namespace {

using namespace Testing;
using math::double3;
using testing::ElementsAre;

/// What Assimp itself cannot read.
const std::set<std::string> unreadableModels{
    "cube_UTF16LE.dae", "library_animation_clips.dae",   "transparentTest.fbx", "box_UTF16BE.obj",
    "point_cloud.obj",  "triangle_with_empty_solid.stl", "empty.3ds",           "empty.obj",
    "malformed.obj"};

// Compares the written file with the loaded model, not with the source file, so what the importer
// itself drops or alters goes unnoticed here. A model on the unreadable list must fail with
// exactly one error, code 53; should such a file start to load, this fails until its name leaves
// the list.
void ExpectFaithfulConversion(const fs::path& file, bool isFbx) {
    SCOPED_TRACE(file);
    Conversion conversion;
    const bool loaded = conversion.Load(isFbx ? conversion.CopyIn(file) : file);
    if (unreadableModels.contains(file.filename().string())) {
        EXPECT_THAT(conversion.Errors(), ElementsAre(53));
        return;
    }
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(conversion.Export());
    // Warnings are left out on purpose of this check: a model whose textures are missing still has
    // to keep its shape.
    EXPECT_THAT(conversion.Errors(), testing::IsEmpty());

    const Measures source = MeasureModel(conversion.GetModel());
    ExpectSameShape(MeasureSkp(conversion.output), source);
    // A second reading, apart from MeasureSkp. It may give no report, and then the checks above
    // stand alone.
    if (const auto report = SkpCheck(conversion.output)) {
        EXPECT_THAT(report->faults, testing::IsEmpty());
        // It rounds what it prints, and some of these models are a fraction of an inch.
        EXPECT_NEAR(report->area, source.area, 1e-4 * source.area + 1e-6);
        // Measures starts with its bounds at plus and minus infinity, and a model without faces
        // may leave them there; a slack computed from them would mean nothing.
        if (source.area == 0) return;
        // The 1 keeps the slack above zero for tiny models: a diagonal of 9 gives 0.001, and one
        // near 0 still gives 0.0001.
        const double slack = 1e-4 * ((source.max - source.min).Length() + 1);
        const auto point = [](const std::array<double, 3>& p) { return double3{p[0], p[1], p[2]}; };
        EXPECT_TRUE(point(report->min).Equals(source.min, slack) && point(report->max).Equals(source.max, slack));
    }
}

/// The bytes of the image that a material of a saved file shows, or an empty text without one.
std::string SavedImage(const fs::path& file, const std::string& material) {
    const auto saved = ReadSaved(file);
    // The materials are held by pointer; the projection looks through it to the name. Without a
    // match this is the end, which the next line must test before it follows the pointer.
    const auto found = std::ranges::find(saved->materials, material, &skp::Material::name);
    if (found == saved->materials.end() || !(*found)->texture || !(*found)->texture->bitmap) return {};
    return (*found)->texture->bitmap->bytes;
}

using AssimpTestModels = testing::TestWithParam<std::string>;

// Goes through the whole folder tree and takes files by extension in any letter case, so
// "teapot_instancenodes.DAE" counts as dae. An ASSERT inside ExpectFaithfulConversion leaves that
// function alone, so one bad model does not keep the rest from being checked.
TEST_P(AssimpTestModels, KeepTheirAreaAndBounds) {
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assimpModels)) {
        if (BrennickUtil::ToLowerCase(entry.path().extension().string()) != "." + GetParam()) continue;
        ExpectFaithfulConversion(entry.path(), GetParam() == "fbx");
        ++count;
    }
    // Without this, a folder that holds no model of the format would pass with nothing tested.
    EXPECT_GT(count, 0u);
}

// The last argument names each case by its format, so a failure reads ".../fbx" and not an index.
INSTANTIATE_TEST_SUITE_P(Formats, AssimpTestModels, testing::Values("3ds", "dae", "fbx", "obj", "stl"),
                         [](const auto& format) { return format.param; });

// One load serves all the cases, so this also shows that an export leaves the loaded model as it
// was: a scale or turn that stuck to it would spoil the next case.
TEST(Conversion, ModifiersPutABoxWhereItBelongs) {
    // The box measures 1 by 2 by 4 and lies off the origin, so a swapped axis or a wrong sign
    // shows in the bounds. Expected values are in inches, whatever the destination unit. With "up"
    // as "y", a point (x, y, z) goes to (x, -z, y), which turns z from 3..7 into y from -7..-3.
    // The last case combines them: 1 by 4 by 2 after the turn, times 2 times 12 gives 24 by 96 by
    // 48, centred in x and y and standing on z = 0.
    const struct {
        const char* modifiers;
        double3 min, max;
    } cases[] = {
        {R"({})", {1, 2, 3}, {2, 4, 7}},
        {R"({"scale": 2.5})", {2.5, 5, 7.5}, {5, 10, 17.5}},
        {R"({"sourceUnit": "m"})", double3{1, 2, 3} / 0.0254, double3{2, 4, 7} / 0.0254},
        {R"({"sourceUnit": "cm"})", double3{1, 2, 3} / 2.54, double3{2, 4, 7} / 2.54},
        {R"({"sourceUnit": "mm"})", double3{1, 2, 3} / 25.4, double3{2, 4, 7} / 25.4},
        {R"({"sourceUnit": "foot", "destinationUnit": "m"})", {12, 24, 36}, {24, 48, 84}},
        {R"({"up": "x"})", {-7, 2, 1}, {-3, 4, 2}},
        {R"({"up": "y"})", {1, -7, 2}, {2, -3, 4}},
        {R"({"up": "nx"})", {3, 2, -2}, {7, 4, -1}},
        {R"({"up": "ny"})", {1, 3, -4}, {2, 7, -2}},
        {R"({"up": "nz"})", {1, -4, -7}, {2, -2, -3}},
        {R"({"origin": "center"})", {-0.5, -1, -2}, {0.5, 1, 2}},
        {R"({"origin": "bottomcenter"})", {-0.5, -1, 0}, {0.5, 1, 4}},
        {R"({"origin": "topcenter"})", {-0.5, -1, -4}, {0.5, 1, 0}},
        {R"({"origin": "bottomcenter", "up": "y", "scale": 2, "sourceUnit": "foot"})", {-12, -48, 0}, {12, 48, 48}},
    };
    Conversion conversion;
    ASSERT_TRUE(conversion.Load("box.obj", BoxObj({1, 2, 3}, {2, 4, 7})));
    for (const auto& [modifiers, min, max] : cases) {
        SCOPED_TRACE(modifiers);
        // Back to the defaults first, since a preset names just some modifiers and those of the
        // case before could otherwise remain.
        conversion.session.SetModifiers({});
        ASSERT_TRUE(conversion.session.LoadPreset(WriteFile(conversion.folder / "preset.json", modifiers)));
        const double3 size = max - min;
        // For the unchanged box: 2 * (1 * 2 + 2 * 4 + 4 * 1) = 28.
        const double area = 2 * (size.x * size.y + size.y * size.z + size.z * size.x);
        ExpectSameShape(conversion.ExportAndMeasure(), {.area = area, .min = min, .max = max});
    }
}

// Centring needs the middle of the bounds, and bounds that no face has narrowed run from plus to
// minus infinity, whose middle is not a number.
TEST(Conversion, ModelWithoutFacesIsNotMovedToNowhere) {
    Conversion conversion;
    ASSERT_TRUE(conversion.Load(assimpModels / "OBJ/testline.obj"));
    conversion.session.modifiers.origin = ModelOrigin::Center;
    // Made after the load, so that the check is about what the export logs.
    const LogCapture log;
    EXPECT_EQ(conversion.ExportAndMeasure().faces, 0u);
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("error: ")));
}

TEST(Conversion, FlatPolygonsThatCrossThemselvesBecomeTrianglesThatKeepTheirArea) {
    // A lopsided bow tie, so that its loop's area does not vanish, and a 20-gon with two corners swapped.
    std::string obj = "v 0 0 0\nv 2 0 0\nv 0 2 0\nv 1 2 0\nf 1 2 3 4\n";
    // Corners 5 to 24 of the file, since the bow tie takes the first four. They lie 18 degrees
    // apart on a circle; the corners at 54 and 234 degrees trade places, so the outline runs
    // across the circle and back twice.
    std::string twisted = "f";
    for (int i = 0; i < 20; ++i) {
        const int k = i == 3 ? 13 : i == 13 ? 3 : i;
        obj += fmt::format("v {} {} 5\n", std::cos(k * std::numbers::pi / 10), std::sin(k * std::numbers::pi / 10));
        twisted += fmt::format(" {}", 5 + i);
    }
    Conversion conversion;
    ASSERT_TRUE(conversion.Load("crossing.obj", obj + twisted + "\n"));
    const Measures shown = MeasureModel(conversion.GetModel());
    const Measures written = conversion.ExportAndMeasure();
    // Two triangles for the bow tie and an unsplit 20-gon would make 3, so more than 3 means that
    // the 20-gon was split too.
    EXPECT_GT(written.faces, 3u);
    ExpectSameShape(written, shown);
    // A loop that still crosses itself counts its lobes with opposite signs. The bow tie's lobes
    // have areas 4/3 and 1/3, so its loop would give 1 where 5/3 is covered.
    EXPECT_NEAR(written.loopArea, shown.area, 1e-4 * shown.area);
}

TEST(Conversion, SmoothMeshHasSoftEdgesAndABoxHardOnes) {
    Conversion conversion;
    ASSERT_TRUE(conversion.Load(Torus(288).WriteObj(conversion.folder / "torus.obj")));
    conversion.session.modifiers.smoothCoplanar = false;
    const Measures torus = conversion.ExportAndMeasure();
    // On a closed mesh each edge belongs to two triangles: 288 * 3 / 2 = 432.
    EXPECT_EQ(torus.edges, 288u * 3 / 2);
    EXPECT_EQ(torus.softEdges, torus.edges);

    ASSERT_TRUE(conversion.Load("box.obj", BoxObj()));
    // Neighbouring faces of a box meet at 90 degrees, so 30 leaves every edge hard and 95 softens
    // all of them.
    for (const auto& [angle, softEdges] : {std::pair{0.f, 0u}, {30.f, 0u}, {95.f, 12u}}) {
        conversion.session.modifiers.smoothAngle = angle;
        const Measures box = conversion.ExportAndMeasure();
        // 12 edges also show that the quads stayed whole: cut into 12 triangles, the box would
        // have 18.
        EXPECT_EQ(box.edges, 12u);
        EXPECT_EQ(box.softEdges, softEdges) << angle;
    }
}

// Checks the sharing by counts alone. The shape of this same file is compared by the dae case of
// AssimpTestModels.
TEST(Conversion, MeshUsedTwiceIsOneDefinitionWithTwoInstances) {
    Conversion conversion;
    ASSERT_TRUE(conversion.Load(assimpModels / "Collada/teapot_instancenodes.DAE"));
    const Measures saved = conversion.ExportAndMeasure();
    EXPECT_EQ(saved.componentDefinitions, 1u);
    EXPECT_EQ(saved.instances, 2u);
}

// Goes from .obj to .skp and back through the importer. In an affine map the sums over opposite
// corners of a rectangle agree, but here the quad's second coordinate sums to 0.2 + 1.5 = 1.7 one
// way and 0.3 + 0.9 = 1.2 the other. So coordinates fixed by three corners alone would miss the
// fourth. Some values lie below 0 or above 1 and must not be wrapped.
TEST(Conversion, TextureCoordinatesComeBack) {
    // No affine map gives the quad's coordinates.
    const std::vector<std::pair<double3, math::double2>> corners{
        {{0, 0, 0}, {0.1, 0.2}}, {{10, 0, 0}, {2, 0.3}},    {{10, 5, 5}, {1.7, 1.5}}, {{0, 5, 5}, {-0.2, 0.9}},
        {{20, 0, 0}, {3, 3}},    {{20, 8, 1}, {3.5, 2.25}}, {{23, 1, 9}, {4, 5}}};
    std::string obj = "mtllib wall.mtl\nusemtl brick\n";
    for (const auto& [p, uv] : corners) obj += fmt::format("v {} {} {}\nvt {} {}\n", p.x, p.y, p.z, uv.x, uv.y);
    Conversion conversion;
    WriteImage(conversion.folder / "brick.png");
    WriteFile(conversion.folder / "wall.mtl", "newmtl brick\nmap_Kd brick.png\n");
    ASSERT_TRUE(conversion.Load("wall.obj", obj + "f 1/1 2/2 3/3 4/4\nf 5/5 6/6 7/7\n"));
    ASSERT_EQ(conversion.ExportAndMeasure().faces, 2u);

    // Replaces the first import, so GetModel now gives the model read from the written file.
    ASSERT_TRUE(conversion.Load(conversion.output));
    ASSERT_EQ(conversion.GetModel().GetMeshCount(), 1u);
    const aiMesh& mesh = *conversion.GetModel().GetMesh(0);
    ASSERT_EQ(mesh.mNumVertices, corners.size());
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        // The vertex order may change on the way, so vertices are matched by position. Exact
        // comparison works because the positions are small whole numbers, which a float holds
        // exactly, and no two corners share one.
        const auto corner =
            std::ranges::find(corners, double3::From(mesh.mVertices[i]), [](auto& c) { return c.first; });
        ASSERT_NE(corner, corners.end());
        EXPECT_NEAR(mesh.mTextureCoords[0][i].x, corner->second.x, 1e-4);
        EXPECT_NEAR(mesh.mTextureCoords[0][i].y, corner->second.y, 1e-4);
    }
}

TEST(Conversion, AMapNamedRelativelyComesFromBesideTheModelAndNotFromTheWorkingFolder) {
    Conversion conversion;
    const TemporaryFolder working;
    const std::string own = ReadFile(WriteImage(conversion.folder / "wood.png"));
    // A decoy of the same name but another size, so that its bytes differ from those of `own`.
    WriteImage(working / "wood.png", 16, 2);
    WriteFile(conversion.folder / "box.mtl", "newmtl wood\nmap_Kd wood.png\n");
    {
        // Covers both steps, since the load and the export each could look up the relative name in
        // the working folder.
        const WorkingFolder inside(working.Path());
        ASSERT_TRUE(conversion.Load("box.obj", "mtllib box.mtl\nusemtl wood\n" + BoxObj()));
        ASSERT_TRUE(conversion.Export());
    }

    EXPECT_EQ(SavedImage(conversion.output, "out_wood"), own);
    EXPECT_EQ(ReadFile(conversion.outputFolder / "wood.png"), own);
}

TEST(Conversion, AModelOpenedThroughALinkFindsItsFilesBesideTheLinkThenBesideWhatItLeadsTo) {
    const std::string mtl = "newmtl wood\nmap_Kd wood.png\n";
    const std::string vrmat = Vrmat(VrmatBitmap("grain.png"));
    // Links lead to "/..." from the root of the case, or else as written; images are told apart by their width.
    const struct {
        const char* name;
        // The link's own place under the root, then what it leads to.
        std::vector<std::pair<std::string, std::string>> links;
        std::vector<std::pair<std::string, std::string>> texts;
        std::vector<std::pair<std::string, int>> images;
        const char* opened;
        std::vector<std::pair<std::string, std::string>> copies;  ///< Copy beside the output, and its source.
        std::vector<int> warnings;
    } cases[] = {
        {"the material file beside the target only",
         {{"seen/m.obj", "/real/m.obj"}},
         {{"real/m.mtl", mtl}},
         {{"real/wood.png", 4}},
         "seen/m.obj",
         {{"wood.png", "real/wood.png"}},
         {}},
        {"a map beside the target only, by a relative link",
         {{"seen/m.obj", "../real/m.obj"}},
         {{"seen/m.mtl", mtl}},
         {{"real/wood.png", 4}},
         "seen/m.obj",
         {{"wood.png", "real/wood.png"}},
         {}},
        {"both beside the link and beside the target",
         {{"seen/m.obj", "/real/m.obj"}},
         {{"seen/m.mtl", mtl}, {"real/m.mtl", "newmtl wood\nmap_Kd other.png\n"}},
         {{"seen/wood.png", 8}, {"real/wood.png", 4}, {"real/other.png", 2}},
         "seen/m.obj",
         {{"wood.png", "seen/wood.png"}},
         {}},
        {"the map nowhere", {{"seen/m.obj", "/real/m.obj"}}, {{"real/m.mtl", mtl}}, {}, "seen/m.obj", {}, {57, 57}},
        {"a relative link in a linked folder, whose \"..\" is that of the folder it leads to",
         {{"deep/er/seen", "/hidden"}, {"hidden/m.obj", "../real/m.obj"}},
         {{"real/m.mtl", mtl}, {"deep/er/real/m.mtl", mtl}},
         {{"real/wood.png", 4}, {"deep/er/real/wood.png", 2}},
         "deep/er/seen/m.obj",
         {{"wood.png", "real/wood.png"}},
         {}},
        {"a chain of links, with files beside a link on the way",
         {{"seen/m.obj", "/mid/m.obj"}, {"mid/m.obj", "../real/m.obj"}},
         {{"mid/m.mtl", mtl}},
         {{"real/wood.png", 4}},
         "seen/m.obj",
         {{"wood.png", "real/wood.png"}},
         {}},
        {"a .vrmat file beside the link whose bitmap lies beside the target",
         {{"seen/m.obj", "/real/m.obj"}},
         {{"seen/m.mtl", mtl}, {"seen/wood.vrmat", vrmat}},
         {{"real/wood.png", 4}, {"real/grain.png", 2}},
         "seen/m.obj",
         {{"grain.png", "real/grain.png"}, {"wood.png", "real/wood.png"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Conversion conversion;
        const fs::path& root = conversion.folder.Path();
        for (const auto& [at, text] : c.texts) WriteFile(root / at, text);
        for (const auto& [at, width] : c.images) WriteImage(root / at, width);
        // The model itself is the same in every case; the cases differ in the files around it and
        // in the way to it.
        WriteFile(root / "real/m.obj", "mtllib m.mtl\nusemtl wood\n" + BoxObj());
        fs::create_directory(root / "hidden");  // Where the linked folder of one case leads.
        for (const auto& [link, target] : c.links) {
            fs::create_directories((root / link).parent_path());
            // A leading slash is cut off so that the path joins below the root. Other targets are
            // stored as written, and the system resolves them from the folder that really holds
            // the link: "../real/m.obj" in hidden means real/m.obj, though the opened path
            // deep/er/seen suggests deep/er/real, where a decoy waits.
            fs::create_symlink(target.starts_with('/') ? root / target.substr(1) : fs::path(target), root / link);
        }
        // Namesakes of every file, none of which may be taken.
        const TemporaryFolder atLoad, atExport;
        for (const fs::path& working : {atLoad.Path(), atExport.Path()}) {
            WriteFile(working / "m.mtl", mtl);
            WriteFile(working / "wood.vrmat", vrmat);
            // No case uses a width of 16, so an image taken from here comes out as "elsewhere".
            for (const char* image : {"wood.png", "grain.png"}) WriteImage(working / image, 16);
        }

        // Declared after the two folders, so that it is destroyed before them even when an ASSERT
        // leaves early. It is optional because `emplace` ends the first stay before it begins the
        // second.
        std::optional<WorkingFolder> inside(atLoad.Path());
        ASSERT_TRUE(conversion.Load(root / c.opened));
        inside.emplace(atExport.Path());
        ASSERT_TRUE(conversion.Export());
        inside.reset();

        EXPECT_EQ(conversion.Warnings(), c.warnings);
        // Each image by the file of the case that holds its bytes.
        const auto sourceOf = [&](const std::string& bytes) -> std::string {
            // No image gives an empty text, the same as the entry that `copies` makes up for a
            // missing name below.
            if (bytes.empty()) return "";
            for (const auto& [at, width] : c.images) {
                if (ReadFile(root / at) == bytes) return at;
            }
            return "elsewhere";
        };
        std::map<std::string, std::string> copies;
        for (const std::string& name : ListFolder(conversion.outputFolder.Path())) {
            if (name.ends_with(".png")) copies[name] = sourceOf(ReadFile(conversion.outputFolder / name));
        }
        // Must come before the next check, whose `[]` adds an empty "wood.png" when there was no
        // copy.
        EXPECT_EQ(copies, (std::map<std::string, std::string>(c.copies.begin(), c.copies.end())));
        EXPECT_EQ(sourceOf(SavedImage(conversion.output, "out_wood")), copies["wood.png"]);
    }
}

// The material names the map with a backslash and in other letter case than the folder and file on
// disk. The copy takes the name as it is on disk.
TEST(Conversion, AMapNamedInAnotherLetterCaseIsEmbeddedAndCopied) {
    Conversion conversion;
    const std::string own = ReadFile(WriteImage(conversion.folder / "textures/wood.png"));
    WriteFile(conversion.folder / "box.mtl", "newmtl wood\nmap_Kd Textures\\WOOD.PNG\n");
    ASSERT_TRUE(conversion.Load("box.obj", "mtllib box.mtl\nusemtl wood\n" + BoxObj()));
    ASSERT_TRUE(conversion.Export());
    EXPECT_THAT(conversion.Warnings(), testing::IsEmpty());
    EXPECT_EQ(SavedImage(conversion.output, "out_wood"), own);
    EXPECT_EQ(ReadFile(conversion.outputFolder / "wood.png"), own);
}

// A failed lookup must leave a plain coloured material, not one with an empty texture, and must
// not stop the export.
TEST(Conversion, AMaterialWhoseMapIsMissingKeepsItsColour) {
    Conversion conversion;
    WriteFile(conversion.folder / "box.mtl", "newmtl red\nKd 1 0 0\nmap_Kd missing.png\n");
    ASSERT_TRUE(conversion.Load("box.obj", "mtllib box.mtl\nusemtl red\n" + BoxObj()));
    ASSERT_TRUE(conversion.Export());
    // Once from the load and once from the export.
    EXPECT_THAT(conversion.Warnings(), ElementsAre(57, 57));

    const auto saved = ReadSaved(conversion.output);
    const auto red = std::ranges::find(saved->materials, "out_red", &skp::Material::name);
    ASSERT_NE(red, saved->materials.end());
    EXPECT_EQ((*red)->type, skp::Material::Type::Colored);
    EXPECT_EQ((*red)->color, (skp::Color{255, 0, 0}));
    EXPECT_EQ((*red)->texture, nullptr);
}

// The same colour is expected from every format. A reader that hands back colours already
// multiplied by their alpha would give a darker average for its format.
TEST(Conversion, AMapsAverageIsOfItsTexelsOwnColoursInEveryFormat) {
    for (const std::string extension : {".png", ".tga", ".tif", ".exr", ".webp"}) {
        SCOPED_TRACE(extension);
        Conversion conversion;
        WriteAlphaFixture(conversion.folder / ("fixture" + extension));
        WriteFile(conversion.folder / "box.mtl", "newmtl fixture\nmap_Kd fixture" + extension + "\n");
        ASSERT_TRUE(conversion.Load("box.obj", "mtllib box.mtl\nusemtl fixture\n" + BoxObj()));
        ASSERT_TRUE(conversion.Export());
        EXPECT_THAT(conversion.Warnings(), testing::IsEmpty());

        const auto saved = ReadSaved(conversion.output);
        const auto fixture = std::ranges::find(saved->materials, "out_fixture", &skp::Material::name);
        ASSERT_NE(fixture, saved->materials.end());
        ASSERT_NE((*fixture)->texture, nullptr);
        const auto [red, green, blue] = alphaFixtureColour;
        EXPECT_EQ((*fixture)->texture->average, (skp::Color{red, green, blue}));
    }
}

// Two exports fail in different ways over an existing output, then a third succeeds in the same
// session.
TEST(Conversion, FailedWriteIsReportedHarmsNothingAndTheNextExportWorks) {
    Conversion conversion;
    ASSERT_TRUE(conversion.Load("box.obj", BoxObj()));
    // Known content in place of a model, to see that a failed export leaves the old file alone.
    WriteFile(conversion.output, "old");
    {
        const FullDisk fullDisk(100);
        EXPECT_FALSE(conversion.Export());
    }
    // `output` is a plain file, so no folder can be made in its place and the write fails before
    // any data is written.
    EXPECT_FALSE(conversion.GetImport().ExportToSkp(conversion.output / "below a file.skp", false, false));

    // One code for each failed export.
    EXPECT_THAT(conversion.Errors(), ElementsAre(70, 70));
    EXPECT_EQ(ReadFile(conversion.output), "old");
    // A partly written temporary file left behind would show up here.
    EXPECT_THAT(ListFolder(conversion.outputFolder.Path()), ElementsAre("out.skp"));
    EXPECT_EQ(conversion.ExportAndMeasure().faces, 6u);
}

}  // namespace
}  // namespace Velmora
