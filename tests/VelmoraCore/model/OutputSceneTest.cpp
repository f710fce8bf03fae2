/*
 * Builds output scenes from a loaded model and checks how instances, names, simplification,
 * normals and the origin are carried over. The fixture is itself a Conversion, so tests load into
 * it directly, then edit the model's tree or the fixture's own modifiers and materials, and call
 * Generate. Those modifiers are passed explicitly and are separate from the session's.
 */
#include <span>

#include "VelmoraCore/util/Meshes.h"
#include "tests/VelmoraCore/session/Conversion.h"
#include "tests/support/Torus.h"

namespace Velmora {
namespace {

using namespace Testing;
using testing::Each;
using testing::ElementsAre;

std::vector<unsigned> MaterialIndices(const aiScene& scene) {
    std::vector<unsigned> indices;
    for (const aiMesh* mesh : std::span(scene.mMeshes, scene.mNumMeshes)) indices.push_back(mesh->mMaterialIndex);
    return indices;
}

std::vector<unsigned> PlacedMeshes(const aiScene& scene) {
    std::vector<unsigned> indices;
    ForEachPlacedMesh(scene, [&](unsigned mesh, const aiMatrix4x4&) { indices.push_back(mesh); });
    return indices;
}

struct OutputScene : testing::Test, Conversion {
    std::shared_ptr<const aiScene> Generate(bool singleMaterial = false, bool proxy = false) const {
        return GetModel().GenerateOutputAiScene(modifiers, materials, singleMaterial, proxy);
    }

    Modifiers modifiers = Modifiers::GetDefault();
    std::vector<Material> materials{3};
};

TEST_F(OutputScene, DuplicatesAMeshForEachInstanceInAnotherMaterial) {
    ASSERT_TRUE(Load("boxes.obj", "o a\n" + BoxObj() + "o b\n" + BoxObj({0, 0, 0}, {1, 1, 1}) + "o c\n" + BoxObj()));
    TreeNode& root = GetModel().root = {};
    // An instance is a mesh index with an optional material index. Material 9 does not exist, as
    // the fixture has three, and the last instance names none.
    root.meshes = {{0, 1}};
    root.children.resize(2);
    root.children[0].meshes = {{0, 2}, {0, 1}};
    root.children[0].children.emplace_back().meshes = {{1, 9}, {1, 2}};
    root.children[1].meshes = {{0}};

    const auto scene = Generate();
    // Outputs 0 to 2 are the loaded meshes, and each further material of a mesh adds a duplicate
    // behind them. Mesh 0 takes material 1 from its first use, then gets duplicate 3 for material
    // 2 and duplicate 5 for no material. Mesh 1 falls back from 9 to 0 and gets duplicate 4 for
    // material 2.
    EXPECT_THAT(PlacedMeshes(*scene), ElementsAre(0, 3, 0, 1, 4, 5));
    // Mesh 2 is placed nowhere but keeps its slot, with material 0.
    EXPECT_THAT(MaterialIndices(*scene), ElementsAre(1, 0, 0, 2, 2, 0));
    EXPECT_EQ(scene->mMeshes[4]->mVertices, GetModel().GetMesh(1)->mVertices) << "a duplicate costs no geometry";

    const auto single = Generate(true);
    EXPECT_EQ(single->mNumMeshes, scene->mNumMeshes);
    EXPECT_THAT(MaterialIndices(*single), Each(0));

    root.meshes = {{99}};
    EXPECT_THROW(Generate(), std::out_of_range);
}

TEST_F(OutputScene, NamesHaveNoSpacesAndAreDroppedWhenTooLong) {
    ASSERT_TRUE(Load("box.obj", BoxObj()));
    materials[0].name = "old oak\tplank 2";
    // An aiString has room for 1024 bytes including the terminator, so this name is one character
    // too long.
    materials[1].name = GetModel().root.name = std::string(1024, 'x');

    const auto scene = Generate();
    EXPECT_STREQ(scene->mMaterials[0]->GetName().C_Str(), "old_oak\tplank_2");
    EXPECT_STREQ(scene->mMaterials[1]->GetName().C_Str(), "");
    // The model's root is not the root of the scene but its only child.
    ASSERT_EQ(scene->mRootNode->mNumChildren, 1u);
    EXPECT_STREQ(scene->mRootNode->mChildren[0]->mName.C_Str(), "");
}

TEST_F(OutputScene, SimplifiesUnlessAProxyStandsForTheModel) {
    using enum ProxyPlaceholder;
    const struct {
        float level;
        bool proxyVray;
        ProxyPlaceholder placeholder;
        bool proxy;
        bool simplified;
    } cases[] = {
        {0, false, SimplifiedGeometry, false, false}, {NAN, false, FaceSkipping, false, false},
        {0.5, false, FaceSkipping, false, true},      {0.5, true, FaceSkipping, false, false},
        {0.5, true, SimplifiedGeometry, false, true}, {0.5, true, SimplifiedGeometry, true, false},
    };
    ASSERT_TRUE(Load(Torus(800).WriteObj(folder / "torus.obj")));
    for (const auto& test : cases) {
        modifiers.simplificationLevel = test.level;
        modifiers.proxyVray = test.proxyVray;
        modifiers.proxyPlaceholder = test.placeholder;
        // Half of the 800 faces may be missed by a tenth. The full count is expected at level 0 or
        // NAN, when a V-Ray proxy uses face skipping as its placeholder, and when the proxy itself
        // is generated.
        EXPECT_NEAR(Generate(false, test.proxy)->mMeshes[0]->mNumFaces, test.simplified ? 400 : 800, 40)
            << "case " << &test - cases;
    }
}

TEST_F(OutputScene, SmoothAngleReplacesTheNormalsOfACopy) {
    // A roof whose halves meet at 22.6 degrees, with normals that point along its ridge.
    ASSERT_TRUE(
        Load("roof.obj", "v 0 0 1\nv 0 1 1\nv 5 0 0\nv -5 0 0\nvn 0 1 0\nf 1//1 3//1 2//1\nf 1//1 2//1 4//1\n"));
    // At 30 degrees the halves are smoothed together, so the ridge points straight up. At 10
    // degrees the first half keeps its own normal, which is (1, 0, 5) for a slope of 1 in 5. Angle
    // 0 keeps the loaded normals, and since it comes last, it also shows that the earlier passes
    // left the model untouched.
    const std::pair<float, math::float3> cases[] = {
        {30, {0, 0, 1}}, {10, math::float3{1, 0, 5}.Normalized()}, {0, {0, 1, 0}}};
    for (const auto& [angle, expected] : cases) {
        modifiers.smoothAngle = angle;
        const auto scene = Generate();
        const aiMesh& mesh = *scene->mMeshes[0];
        EXPECT_TRUE(math::float3::From(mesh.mNormals[mesh.mFaces[0].mIndices[0]]).Equals(expected, 1e-4f)) << angle;
    }
}

TEST_F(OutputScene, DeepTreeIsConvertedAndDestroyedWithoutRecursion) {
    ASSERT_TRUE(Load("box.obj", BoxObj()));
    TreeNode* last = &(GetModel().root = {});
    for (int i = 0; i < 150'000; ++i) last = &last->children.emplace_back();
    last->meshes = {{0, 0}};
    modifiers.origin = ModelOrigin::Center;

    // The box hangs from the deepest node, so its centre is found only if the bounds are taken
    // through the whole chain.
    EXPECT_EQ(Generate()->mRootNode->mTransformation.a4, -5);
}

}  // namespace
}  // namespace Velmora
