#include "VelmoraCore/skp/Placeholders.h"
#include "platform/sketchup/model/Hierarchy.h"
#include "tests/VelmoraCore/skp/Drawing.h"

using namespace Testing;
using namespace Velmora::SkpUtil;
using math::double3;

namespace {

// The sides are 10, 20 and 30, all different, so mixed-up axes would show.
const math::AABB box{{-4, -5, 2}, {6, 15, 32}};

TEST(Placeholders, ABoxHasTheModelsSizeAndFacesOutwards) {
    for (const bool wireframe : {false, true}) {
        Drawing drawing;
        ASSERT_TRUE(BoundingBoxToGeometry(box, drawing.root, wireframe));

        const auto model = drawing.Saved();
        EXPECT_EQ(Outline(model->root), wireframe ? "lines:12" : "faces:6");
        EXPECT_EQ(skp::BoundsOf(model->root)->min, double3::From(box.minPoint));
        EXPECT_EQ(skp::BoundsOf(model->root)->max, double3::From(box.maxPoint));
        for (const skp::Face& face : model->root.faces) {
            // A negative distance puts the centre behind the face, so its normal points outwards.
            EXPECT_LT(face.plane.normal.Dot(double3::From(box.CenterPoint())) + face.plane.offset, 0);
        }
    }
}

TEST(Placeholders, BillboardsStandUprightAcrossTheLongerSide) {
    Drawing drawing;
    const fs::path image = WriteImage(drawing.folder / "tree.png", 100, 50);
    ASSERT_TRUE(BillboardToGeometry(box, drawing.root, image, true));

    const auto model = drawing.Saved();
    ASSERT_EQ(Outline(model->root), "image image");
    // Both images are as wide as the longer side, 15 + 5 = 20, and as tall as the box, 32 - 2 =
    // 30.
    const struct {
        double3 bottomLeft, topRight, front;
    } expected[] = {{{-4, 0, 2}, {16, 0, 32}, {0, -1, 0}}, {{0, -4, 2}, {0, 16, 32}, {1, 0, 0}}};
    for (size_t i = 0; i < 2; ++i) {
        const skp::Transform& transform = model->root.instances[i]->transform;
        EXPECT_TRUE(transform.Apply({0, 0, 0}).Equals(expected[i].bottomLeft, 1e-9));
        // An image is placed in pixel units, so its far corner is (100, 50). The scales differ, 20
        // / 100 = 0.2 across and 30 / 50 = 0.6 up: the picture is stretched to fit.
        EXPECT_TRUE(transform.Apply({100, 50, 0}).Equals(expected[i].topRight, 1e-9));
        EXPECT_EQ(transform.linear * (double3{0, 0, 1}), expected[i].front);

        const skp::Entities& face = Inside(model->root, i);
        EXPECT_EQ(face.TextureOf(face.faces.at(0).front)->bitmap->bytes, ReadFile(image));
    }
}

TEST(Placeholders, NothingIsAddedWithoutAnImageOrASize) {
    Drawing drawing;
    EXPECT_FALSE(BillboardToGeometry(box, drawing.root, WriteFile(drawing.folder / "bad.png", "no image"), true));
    EXPECT_FALSE(BillboardToGeometry({}, drawing.root, WriteImage(drawing.folder / "tree.png"), true));
    EXPECT_FALSE(BoundingBoxToGeometry({}, drawing.root, true));
    // All three refusals share one drawing, so anything left behind by one of them would show
    // here.
    EXPECT_EQ(Outline(drawing.Saved()->root), "");
}

}  // namespace
