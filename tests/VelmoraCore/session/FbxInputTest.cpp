/*
 * Loads FBX files of several versions, both samples and texts built here, and checks the shape,
 * materials, maps and error codes that come out. Old files are compared with recorded measures and
 * with a version 7 sample of the same scene; embedded images are followed from the input to the
 * exported bytes. Malformed input has to end in error 53 or, where the damage may be harmless, in
 * a normal load. The fixture redirects TMPDIR for each test and checks that folder for leftovers
 * when the test is over.
 */
#include <cstdlib>
#include <map>
#include <random>

#include <nlohmann/json.hpp>
#include <sanitizer/lsan_interface.h>

#include "tests/VelmoraCore/session/Conversion.h"
#include "tests/support/FbxText.h"

namespace Velmora {
namespace {

using namespace Testing;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

fs::path Sample(const std::string& name) {
    return SamplesDir() / "fbx" / name;
}

/// The FBX 7 sample of the same scene.
fs::path TwinOf(const std::string& name) {
    // For example, "maya_textured_cube_6100_binary.fbx" gives the prefix "maya_textured_cube_7",
    // which "maya_textured_cube_7500_binary.fbx" starts with. The first match in the folder
    // listing wins.
    const std::string prefix = name.substr(0, name.find("_6100")) + "_7";
    for (const std::string& other : ListFolder(SamplesDir() / "fbx")) {
        if (other.starts_with(prefix)) return Sample(other);
    }
    return {};
}

/// The file name of each material's diffuse map, by the material's name.
std::map<std::string, std::string> DiffuseMaps(const Model& model) {
    std::map<std::string, std::string> maps;
    for (const Material& material : model.materials) {
        // A material without a diffuse map keeps an entry with an empty name, so a map lost on one
        // side shows up as a difference.
        maps[material.name] =
            material.HasMap(MapType::diffuse) ? material.GetMapPath(MapType::diffuse).filename().string() : "";
    }
    return maps;
}

/// Two squares, the first with the image "inner.png" embedded, the second with a link to "maps/outer.png".
std::string TexturedFbx6(std::string_view vertex = "0") {
    // One index for each polygon: the first square takes texture 0 and the second texture 1, which
    // are "in" and "out" in the order of their connections below.
    const std::string layer = "LayerElementTexture: 0 {\nMappingInformationType: \"ByPolygon\"\nTextureId: 0,1\n}";
    const std::string model = Fbx6Squares("a", layer);
    // Replaces the first digit of the first "0,0,0" with `vertex`. The default "0" leaves the text
    // as it was, while "nan" turns the corner into "nan,0,0".
    return FbxText(6100,
                   std::string(model).replace(model.find("0,0,0"), 1, vertex) + Fbx6Object("Material", "m") +
                       Fbx6Texture("in", "old\\inner.png") + FbxVideo("in", "old\\inner.png", "YWJj") +
                       Fbx6Texture("out", "maps\\outer.png"),
                   Fbx6Connect("Material::m", "Model::a") + Fbx6Connect("Texture::in", "Model::a") +
                       Fbx6Connect("Texture::out", "Model::a") + Fbx6Connect("Video::in", "Texture::in"));
}

/// Gives the loader a temporary folder of its own, and expects it to be left empty.
class FbxInput : public testing::Test {
protected:
    FbxInput() { setenv("TMPDIR", temporary.Path().c_str(), 1); }

    ~FbxInput() override {
        setenv("TMPDIR", temporary.Path().parent_path().c_str(), 1);
        // Conversions local to the test body are gone by now, so anything listed here has outlived
        // them. The check has to run before `temporary` is destroyed.
        EXPECT_THAT(ListFolder(temporary.Path()), IsEmpty());
    }

    TemporaryFolder temporary;
};

TEST_F(FbxInput, OldSamplesHaveTheirShapeAndTheMaterialsOfTheirTwins) {
    SKIP_WITHOUT_SAMPLES();
    const auto samples = nlohmann::json::parse(ReadFile(Sample("expected.json")));
    // An empty list would let the loop below pass without checking a thing.
    ASSERT_FALSE(samples.empty());
    for (const auto& [name, facts] : samples.items()) {
        SCOPED_TRACE(name);
        Conversion old, twin;
        ASSERT_TRUE(old.Load(old.CopyIn(Sample(name))));
        ASSERT_TRUE(twin.Load(twin.CopyIn(TwinOf(name))));

        const auto corner = [](const nlohmann::json& p) { return math::double3{p[0], p[1], p[2]}; };
        const Measures expected{
            .area = facts["area"], .min = corner(facts["bounds"][0]), .max = corner(facts["bounds"][1])};
        ExpectSameShape(MeasureModel(old.GetModel()), expected);
        EXPECT_EQ(DiffuseMaps(old.GetModel()), DiffuseMaps(twin.GetModel()));
        EXPECT_EQ(old.GetModel().modifiers.up, twin.GetModel().modifiers.up);
    }
}

TEST_F(FbxInput, EmbeddedImagesEndUpInOrBesideTheExportedFile) {
    SKIP_WITHOUT_SAMPLES();
    for (const char* name : {"blender_293_embedded_textures_7400_binary.fbx", "maya_textured_cube_6100_binary.fbx",
                             "maya_textured_cube_7500_binary.fbx", "synthetic_embedded_base64_7700_ascii.fbx"}) {
        SCOPED_TRACE(name);
        Conversion conversion;
        ASSERT_TRUE(conversion.Load(conversion.CopyIn(Sample(name))));
        ASSERT_TRUE(conversion.Export());
        EXPECT_THAT(conversion.Warnings(), IsEmpty());

        // All exported files are joined into one string, so an image counts as found whether it
        // sits inside the model or beside it. The search relies on its bytes being stored
        // unchanged.
        std::string exported;
        for (const fs::path& file : fs::recursive_directory_iterator(conversion.outputFolder.Path())) {
            if (fs::is_regular_file(file)) exported += ReadFile(file);
        }
        const Material& material = conversion.GetModel().materials.at(0);
        EXPECT_TRUE(material.HasMap(MapType::diffuse));
        for (const auto& [slot, path] : material.maps) {
            const std::string image = ReadFile(path);
            EXPECT_TRUE(image.starts_with("\x89PNG")) << path;
            EXPECT_NE(exported.find(image), std::string::npos) << path;
        }
    }
}

TEST_F(FbxInput, AnOldFileFindsItsMapsBesideItself) {
    Conversion conversion;
    // A decoy: an image of the right name in another model's media folder must not be taken.
    WriteFile(conversion.folder / "another.fbm/inner.png", "of another model");
    const fs::path outer = WriteImage(conversion.folder / "maps/outer.png");
    // The upper-case extension has to be accepted and left out of the model's name, and the
    // backslashes in the texture paths have to work as separators.
    ASSERT_TRUE(conversion.Load("old.FBX", TexturedFbx6()));
    EXPECT_THAT(conversion.Warnings(), IsEmpty());
    EXPECT_EQ(conversion.GetModel().name, "old");

    const std::vector<Material>& materials = conversion.GetModel().materials;
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].GetMapPath(MapType::diffuse), conversion.folder / "old.fbm/inner.png");
    EXPECT_EQ(materials[1].GetMapPath(MapType::diffuse), outer);
}

TEST_F(FbxInput, MediaThatCannotBeWrittenAreAWarning) {
    for (const std::string& file : {TexturedFbx6(), ReadFile(assimpModels / "FBX/embedded_ascii/box.FBX")}) {
        Conversion conversion;
        // A plain file stands where the folder for the embedded media would go, so they cannot be
        // unpacked. The model itself must still load.
        WriteFile(conversion.folder / "model.fbm", "in the way");
        EXPECT_TRUE(conversion.Load("model.fbx", file));
        EXPECT_THAT(conversion.Warnings(), Contains(58));
    }
}

TEST_F(FbxInput, WhatAssimpCannotReadOrSurviveIsRefused) {
    std::string models, chain;
    // Each model is connected to the one numbered before it, which nests them 10,000 levels deep.
    for (int i = 1; i <= 10'000; ++i) {
        models += Fbx6Object("Model", std::to_string(i));
        chain += Fbx6Connect(fmt::format("Model::{}", i), fmt::format("Model::{}", i - 1));
    }
    std::map<std::string, std::string> files = {
        {"deep", FbxText(6100, models + Fbx6Squares("a"), chain)},
        {"not finite", TexturedFbx6("nan")},
        {"too old", FbxText(5800, Fbx6Squares("a"), "")},
    };
    // The three texts above are tested even without the samples folder; the two sample files join
    // them only when it is there.
    if (!SamplesDir().empty()) {
        for (const char* name : {"synthetic_id_collision_7500_ascii.fbx", "max2009_cube_texture_5800_binary.fbx"}) {
            files[name] = ReadFile(Sample(name));
        }
    }
    for (const auto& [what, file] : files) {
        Conversion conversion;
        EXPECT_FALSE(conversion.Load("model.fbx", file)) << what;
        EXPECT_THAT(conversion.Errors(), ElementsAre(53)) << what;
    }
}

TEST_F(FbxInput, AWeightForAVertexThatIsNotThereDoesNoHarm) {
    const std::string identity = "*16 { a: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1 }";
    // A triangle over vertices 0, 1 and 2: the last index of a polygon is stored as its
    // complement, so -3 stands for 2. The cluster gives its weight to vertex 9, beyond the three
    // that exist.
    const std::string objects = fmt::format(R"(Model: 1, "Model::a", "Mesh" {{}}
        Geometry: 2, "Geometry::", "Mesh" {{
            Vertices: *9 {{ a: 0,0,0,1,0,0,0,1,0 }} PolygonVertexIndex: *3 {{ a: 0,1,-3 }} }}
        Deformer: 3, "Deformer::", "Skin" {{}}
        Deformer: 4, "SubDeformer::", "Cluster" {{
            Indexes: *1 {{ a: 9 }} Weights: *1 {{ a: 1 }} Transform: {0} TransformLink: {0} }}
        Model: 5, "Model::bone", "LimbNode" {{}})",
                                            identity);
    // Each pair names the child, then the parent, with 0 as the root of the scene. The bone is
    // connected twice: to its cluster, and to the root as a node.
    const char* connections = R"(C: "OO",1,0  C: "OO",2,1  C: "OO",3,2  C: "OO",4,3  C: "OO",5,4  C: "OO",5,0)";
    EXPECT_TRUE(Conversion().Load("skin.fbx", FbxText(7400, objects, connections)));
}

TEST_F(FbxInput, TruncatedFilesAreRefusedAndFlippedBitsSurvived) {
    SKIP_WITHOUT_SAMPLES();
#ifdef __SANITIZE_ADDRESS__
    // Covers allocations until the end of the test, so what the importer drops on a failed read is
    // not reported as a leak.
    const __lsan::ScopedDisabler assimpLeaksWhenItGivesUpHalfWay;
#endif
    // The fixed seed gives the same cuts and bits on each run, so a reported round can be
    // repeated. Another draw in between would change all later rounds.
    std::mt19937 random(1);
    for (const char* name : {"maya_textured_cube_6100_binary.fbx", "zbrush_d20_6100_ascii.fbx",
                             "blender_279_default_7400_binary.fbx", "synthetic_embedded_base64_7700_ascii.fbx"}) {
        const std::string whole = ReadFile(Sample(name));
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(fmt::format("{}, round {}", name, round));
            Conversion truncated, flipped;
            // The cut falls before the last "Connections", so the part that links the objects is
            // missing each time. A later cut could leave a file that still loads.
            EXPECT_FALSE(truncated.Load("model.fbx", whole.substr(0, random() % whole.rfind("Connections"))));
            EXPECT_THAT(truncated.Errors(), ElementsAre(53));

            std::string damaged = whole;
            const size_t bit = random() % (8 * damaged.size());
            // Flips a single bit: bit 19, say, is in byte 2 with the mask 1 << 3. The remainder is
            // taken before the shift.
            damaged[bit / 8] ^= static_cast<char>(1 << bit % 8);
            // A flipped bit may hit something harmless, so both a load and a refusal with just
            // error 53 are fine.
            EXPECT_TRUE(flipped.Load("model.fbx", damaged) || flipped.Errors() == std::vector{53});
        }
    }
}

}  // namespace
}  // namespace Velmora
