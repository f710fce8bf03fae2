/*
 * Loads small models through Conversion and checks what the loaded Model holds: its meshes and
 * their faces, the tree with its materials, the default modifiers and the placements of each mesh.
 * Two tests put a mock in place of the model's simplifier, to see which level reaches it and how
 * its failures surface. The mock has to be installed after loading, because it belongs to the
 * loaded model.
 */
#include <fmt/format.h>

#include "VelmoraCore/model/IMeshSimplifier.h"
#include "VelmoraCore/util/Meshes.h"
#include "tests/VelmoraCore/session/Conversion.h"
#include "tests/support/Torus.h"

namespace Velmora {
namespace {

using namespace Testing;
using testing::_;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Meshes = std::shared_ptr<std::vector<aiMesh>>;

// Forwards the Assimp request to Simplify without the model, so an expectation names just the
// level and the two flags. The SketchUp counterpart is a plain stub that returns no geometry.
struct MockSimplifier : IMeshSimplifier {
    MOCK_METHOD(void, WarmUpAssimp, (const AssimpModel&, bool, bool), (override));
    MOCK_METHOD(void, WarmUpSkp, (const SkpModel&, bool, bool), (override));
    MOCK_METHOD(Meshes, Simplify, (float level, bool preserveUvs, bool preserveNormals));

    Meshes GetSimplifiedAssimpGeometry(const AssimpModel&, float level, bool uvs, bool normals) override {
        return Simplify(level, uvs, normals);
    }
    std::vector<SUGeometryInputRef> GetSimplifiedSkpGeometry(const SkpModel&, const std::vector<SUMaterialRef>&, float,
                                                             bool, bool) override {
        return {};
    }
};

// The returned reference points into the model, which owns the mock, so it is valid only while the
// conversion keeps that model and simplifier.
MockSimplifier& LoadWithMockSimplifier(Conversion& conversion) {
    EXPECT_TRUE(conversion.Load("box.obj", BoxObj()));
    conversion.GetModel().simplifier = std::make_unique<MockSimplifier>();
    return static_cast<MockSimplifier&>(*conversion.GetModel().simplifier);
}

TEST(AssimpModel, StripsPointsAndLinesAndKeepsTheOrderOfFacesAndMeshes) {
    Conversion conversion;
    const LogCapture log;
    ASSERT_TRUE(conversion.Load("mixed.obj",
                                "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                "o wire\nl 1 2\no mixed\nf 1 2 3\nf 1 2 2\nf 1 2 3 4\np 4\n"));

    const Model& model = conversion.GetModel();
    ASSERT_EQ(model.GetMeshCount(), 2u);
    // The mesh of lines is emptied but not removed, so the index of the mesh behind it does not
    // shift.
    EXPECT_EQ(model.GetMesh(0)->mNumFaces, 0u);
    std::vector<unsigned> corners;
    for (const aiFace& face : FacesOf(*model.GetMesh(1))) corners.push_back(face.mNumIndices);
    // Left are the triangle and the quad, in file order. The face `f 1 2 2` goes because it
    // repeats a corner, and the point goes too: counted from zero, it is face #3 of mesh #1.
    EXPECT_THAT(corners, ElementsAre(3, 4));
    EXPECT_THAT(log.Text(), HasSubstr("An element was removed: mesh #1, face #3"));
    EXPECT_THROW(model.GetMesh(2), std::runtime_error);
}

TEST(AssimpModel, TreeGivesEachInstanceTheMaterialOfItsMesh) {
    Conversion conversion;
    WriteFile(conversion.folder / "chair.mtl", "newmtl oak\nnewmtl felt\n");
    // The object name holds è as the single byte E8 and has to come out as UTF-8. Its two
    // materials split the first object into two instances under one node name. The file name has a
    // second dot, and only the last extension may be cut from the model's name.
    ASSERT_TRUE(conversion.Load("chaise é.v2.obj", "mtllib chair.mtl\no si\xE8ge\nusemtl felt\n" + BoxObj() +
                                                       "usemtl oak\n" + BoxObj() + "o leg\nusemtl oak\n" + BoxObj()));

    const Model& model = conversion.GetModel();
    std::vector<std::string> instances;
    Traverse(model.root, [&](const TreeNode& node) {
        for (const auto& mesh : node.meshes)
            instances.push_back(node.name + " " + model.materials.at(*mesh.material).name);
    });
    EXPECT_THAT(instances, ElementsAre("siège felt", "siège oak", "leg oak"));
    EXPECT_EQ(model.name, "chaise é.v2");
    EXPECT_FALSE(model.modifiers.scale || model.modifiers.up);
}

TEST(AssimpModel, FaceSkippingCountIsATenthOfTheFacesWithinLimits) {
    Conversion conversion;
    // A tenth of 32 is 3, which is raised to 30. A tenth of 338 is rounded down to 33, and a tenth
    // of 10368 is 1036, which is lowered to 1000.
    for (const auto& [faces, count] : {std::pair{32, 30u}, {338, 33u}, {10368, 1000u}}) {
        ASSERT_TRUE(conversion.Load(Torus(faces).WriteObj(conversion.folder / "torus.obj")));
        EXPECT_EQ(conversion.GetModel().modifiers.proxyPlaceholderFaceSkippingCount, count);
    }
}

TEST(AssimpModel, ClampsTheSimplificationLevel) {
    Conversion conversion;
    MockSimplifier& simplifier = LoadWithMockSimplifier(conversion);
    // NAN has to become 0, which needs care because it compares false with both limits. It also
    // differs from every number, so `given != used` correctly expects a warning for it, as for
    // -0.5 and 1.5, but none for 1 and 0.25.
    for (const auto& [given, used] : {std::pair{-0.5f, 0.f}, {1.5f, 1.f}, {NAN, 0.f}, {1.f, 1.f}, {0.25f, 0.25f}}) {
        const LogCapture log;
        EXPECT_CALL(simplifier, Simplify(used, true, false))
            .WillOnce(testing::Return(std::make_shared<std::vector<aiMesh>>(1)));
        EXPECT_TRUE(conversion.GetImport().GetSimplifiedMeshes(given, true, false));
        EXPECT_EQ(log.Text().find("will be clamped") != std::string::npos, given != used) << given;
    }
}

TEST(AssimpModel, FailedSimplificationFailsTheExportAndWritesNothing) {
    // An exception and a null result both give error 62. Two meshes for a model that has one give
    // 60. Error 70 follows in each case. The first lambda spells out its return type because its
    // body has no return statement to deduce it from.
    const std::pair<std::function<Meshes()>, int> cases[] = {
        {[]() -> Meshes { throw std::bad_alloc(); }, 62},
        {[] { return nullptr; }, 62},
        {[] { return std::make_shared<std::vector<aiMesh>>(2); }, 60},
    };
    for (const auto& [failure, code] : cases) {
        // A new conversion for each case also destroys the mock at the end of the pass, which is
        // when its expectation is verified.
        Conversion conversion;
        EXPECT_CALL(LoadWithMockSimplifier(conversion), Simplify(_, _, _)).WillOnce(failure);
        conversion.session.modifiers.simplificationLevel = 0.5f;
        conversion.session.modifiers.proxyEnscape = true;

        EXPECT_FALSE(conversion.Export());
        EXPECT_THAT(conversion.Errors(), ElementsAre(code, 70));
        EXPECT_THAT(ListFolder(conversion.outputFolder.Path()), IsEmpty());
    }
}

// The simplifier weighs a mesh by how often and how large the tree shows it, and measures by the size of all it shows.
TEST(AssimpModel, TellsHowOftenAndHowLargeTheTreeShowsEachMesh) {
    const auto load = [](Conversion& conversion, std::string_view nodes) {
        return conversion.Load("placed.dae", fmt::format(R"(<?xml version="1.0"?><COLLADA version="1.4.1">
            <library_geometries><geometry id="g"><mesh><source id="p">
            <float_array id="a" count="9">0 0 0 1 0 0 0 1 0</float_array><technique_common>
            <accessor source="#a" count="3" stride="3"><param name="X"/><param name="Y"/><param name="Z"/></accessor>
            </technique_common></source><vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
            <triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
            </mesh></geometry></library_geometries><library_visual_scenes><visual_scene id="s">{}</visual_scene>
            </library_visual_scenes><scene><instance_visual_scene url="#s"/></scene></COLLADA>)",
                                                         nodes));
    };
    const std::string once = "<node><instance_geometry url='#g'/></node>";
    Conversion single, twice;
    ASSERT_TRUE(load(single, once));
    // The matrix is written row by row: it doubles the size and moves by 10 along x, so the corner
    // (1, 0, 0) lands on (12, 0, 0).
    ASSERT_TRUE(load(twice, once + "<node><matrix>2 0 0 10 0 2 0 0 0 0 2 0 0 0 0 1</matrix>"
                                   "<instance_geometry url='#g'/></node>"));

    const std::vector<Model::Placements> one = single.GetModel().MeshPlacements(),
                                         two = twice.GetModel().MeshPlacements();
    ASSERT_EQ(one.size(), 1u);
    // Both nodes refer to the same geometry, so there is one mesh with two placements, not two
    // meshes.
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(one[0].count, 1u);
    EXPECT_EQ(two[0].count, 2u);
    // Comparing the two models by ratio cancels whatever scale the import applies to both of them.
    EXPECT_NEAR(two[0].largestScale / one[0].largestScale, 2, 1e-6);
    // From the corner of the first to the far corner of the second: (0, 0, 0) to (12, 2, 0).
    EXPECT_NEAR(twice.GetModel().PlacedSize() / single.GetModel().PlacedSize(), std::sqrt(148.0 / 2), 1e-4);
}

}  // namespace
}  // namespace Velmora
