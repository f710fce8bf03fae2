/*
 * Checks the repeatable shuffle and the two ways of thinning faces that rely on it. A scene is
 * sampled into an empty drawing, while an existing model has faces removed in place. Faces are
 * laid at whole-number heights, so a saved model shows exactly which ones were chosen.
 */
#include <numeric>

#include "VelmoraCore/skp/FaceSkipping.h"
#include "VelmoraCore/skp/Shuffle.h"
#include "tests/VelmoraCore/skp/Drawing.h"
#include "tests/support/Scenes.h"

using namespace Testing;
using namespace Velmora::SkpUtil;
using testing::ElementsAre;

namespace {

std::vector<double> Heights(const skp::Entities& entities) {
    std::vector<double> heights;
    // For a face pointing up, the plane offset is minus its height: a face at height 3 has the
    // offset -3.
    for (const skp::Face& face : entities.faces) heights.push_back(-face.plane.offset);
    return heights;
}

TEST(Shuffle, GivesTheSameOrderEverywhere) {
    const std::vector<uint64_t> orders[] = {
        {}, {0}, {0, 1}, {2, 0, 1}, {1, 2, 0, 3, 4}, {1, 6, 0, 3, 2, 5, 4, 9, 8, 7}};
    for (const auto& expected : orders) {
        std::vector<uint64_t> list(expected.size());
        std::iota(list.begin(), list.end(), 0);
        Shuffle(std::span(list));
        EXPECT_EQ(list, expected);
        // Asking for more than the list holds gives the whole order.
        EXPECT_EQ(ShuffledPrefix(list.size(), 100), expected);
    }
}

TEST(Shuffle, JoinsWordsForDrawsWiderThanTheGenerator) {
    // Less one, the first outputs are 48270, 182605793 and 1291394885.
    const auto first = [](int bits) {
        std::minstd_rand generator;
        return Draw(generator, (uint64_t{1} << bits) - 1);
    };
    EXPECT_EQ(first(30), 48270u);
    // The generator has slightly fewer than 2^31 outputs, so 31 bits need two words, of 15 and 16
    // bits: 15502 * 65536 + 22497 = 1015961569.
    EXPECT_EQ(first(31), (48270u % 32768) * 65536 + 182605793 % 65536);
    EXPECT_EQ(first(60), uint64_t{48270} << 40 | uint64_t{182605793 % (1 << 20)} << 20 | 1291394885 % (1 << 20));
}

TEST(FaceSkipping, SamplesThePlacedFacesOfAScene) {
    // Ten faces at the heights 0 to 9: five quads, used twice.
    MeshData quads;
    for (unsigned i = 0; i < 5; ++i) {
        const float z = i;
        quads.positions.insert(quads.positions.end(), {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}});
        quads.faces.push_back({4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3});
    }
    // The root places the quads at heights 0 to 4, and the inner node at 2 + 3 = 5 higher, giving
    // 5 to 9. The second mesh is empty and adds no faces.
    const auto scene = MakeScene({quads, {}}, {"root", {0, 1}, {}, {{"", {1}, {0, 0, 2}, {{"", {0}, {0, 0, 3}}}}}});

    const std::pair<size_t, std::vector<double>> cases[] = {
        {0, {}}, {4, {1, 6, 0, 3}}, {11, {1, 6, 0, 3, 2, 5, 4, 9, 8, 7}}};
    for (const auto& [count, heights] : cases) {
        Drawing drawing;
        EXPECT_TRUE(AiSceneToSkippedFaces(*scene, drawing.root, count));
        const auto model = drawing.Saved();
        EXPECT_EQ(Heights(model->root), heights);
        // Three edges a face: each chosen quad is drawn as a triangle.
        EXPECT_EQ(model->root.edges.size(), 3 * heights.size());
    }
}

TEST(FaceSkipping, ThinsEachCollectionByItsShare) {
    Drawing drawing;
    AddTriangles(drawing.root, 300);
    AddTriangles(drawing.AddComponent("twice", {Translation(2, 0, 0), Translation(4, 0, 0)}), 100);
    const SUEntitiesRef unused = drawing.AddComponent("unused", {});
    AddTriangles(unused, 50);

    // There are 300 + 2 * 100 = 500 placed faces, so a limit of 501 removes none. The unplaced
    // definition does not count.
    SUModelToSkippedFaces(drawing.model, 501);
    EXPECT_EQ(GetFaces(drawing.root).size(), 300);

    SUModelToSkippedFaces(drawing.model, 100);
    const auto model = drawing.Saved();
    // Single precision makes the root's share a little more than 60.
    EXPECT_EQ(model->root.faces.size(), 61);
    // The definition keeps 100 * 100 / 500 = 20 faces, which are seen twice.
    EXPECT_EQ(Inside(model->root).faces.size(), 20);
    EXPECT_EQ(GetFaces(unused).size(), 50);
}

TEST(FaceSkipping, AModelKeepsTheEndOfTheShuffle) {
    Drawing drawing;
    AddTriangles(drawing.root, 10);
    SUModelToSkippedFaces(drawing.model, 5);
    // The order for ten is 1, 6, 0, 3, 2, 5, 4, 9, 8, 7. The first five are removed, whereas a
    // scene would keep them.
    EXPECT_THAT(Heights(drawing.Saved()->root), ElementsAre(4, 5, 7, 8, 9));
}

}  // namespace
