/*
 * Moves the contents of a model's root into a group and checks that nothing is lost on the way.
 * The fixture fills the root with a textured face, a line, a component, nested groups and an
 * image; `MoveRootIntoGroup` then adds a target group and moves the rest into it. Results are read
 * from the saved file, as a text outline for the structure and field by field for details an
 * outline does not show.
 */
#include "VelmoraCore/skp/MoveEntities.h"
#include "VelmoraCore/skp/Placeholders.h"
#include "tests/VelmoraCore/skp/Drawing.h"

using namespace Testing;
using namespace Velmora::SkpUtil;
using math::double3;

namespace {

/// A root with one of everything.
struct MoveEntities : testing::Test, Drawing {
    MoveEntities() {
        OwnedTexture texture;
        Ok(SUTextureCreateFromFile(texture.Out(), WriteImage(folder / "wood.png").c_str(), 10, 10));
        Ok(SUMaterialCreate(wood.Out()));
        Ok(SUMaterialSetTexture(wood, texture));
        // The material must be in the model before the group and the face below use it.
        Ok(SUModelAddMaterials(model, 1, wood.Out()));

        // The order of these additions matters: the tests expect the frame as the first face, and
        // the component, group and image as instances 0, 1 and 2.
        AddFrameAndLine();
        AddTriangles(AddComponent("leg", {Translation(1, 2, 3)}), 2);
        SUEntitiesRef outer, inner;
        const SUDrawingElementRef group = SUGroupToDrawingElement(AddGroup(root, outer, Translation(4, 5, 6)));
        Ok(SUDrawingElementSetHidden(group, true));
        Ok(SUDrawingElementSetMaterial(group, wood));
        AddGroup(outer, inner);
        AddTriangles(inner, 3);
        BillboardToGeometry({{7, 0, 8}, {9, 1, 9}}, root, folder / "wood.png", false);
    }

    /// A square with a hole and a soft first edge, textured on its back only, and a hidden line.
    void AddFrameAndLine() {
        // The first four points are the outline, the next three the hole, and the last is the far
        // end of the line.
        const SUPoint3D points[] = {{0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0},
                                    {2, 2, 0}, {2, 4, 0}, {4, 2, 0}, {0, 0, 9}};
        const SUMaterialInput back{3, {{0.5, 0}, {0.5, 2}, {3.5, 2}}, {0, 1, 2}, wood};
        OwnedGeometryInput input;
        OwnedLoopInput outline = LoopOver(0, 4);
        Ok(SUGeometryInputCreate(input.Out()));
        Ok(SUGeometryInputSetVertices(input, std::size(points), points));
        // Must be set before the face is added, because that call takes over the loop.
        Ok(SULoopInputEdgeSetSoft(outline, 0, true));
        Ok(SUGeometryInputAddFace(input, outline.Out(), nullptr));
        Ok(SUGeometryInputFaceAddInnerLoop(input, 0, LoopOver(4, 3).Out()));
        Ok(SUGeometryInputFaceSetBackMaterial(input, 0, &back));
        Ok(SUGeometryInputAddEdge(input, 0, 7, nullptr));
        Ok(SUGeometryInputEdgeSetHidden(input, 0, true));
        Ok(SUEntitiesFill(root, input, true));
    }

    void MoveRootIntoGroup() {
        SUEntitiesRef content;
        const SUGroupRef target = AddGroup(root, content);
        Ok(SUGroupSetName(target, "target"));
        // The target lies in the root itself, so it is named as an element to leave in place; it
        // cannot be moved into its own content.
        moveEntitiesToContext(root, content, std::array{SUGroupToDrawingElement(target)});
    }

    OwnedMaterial wood;
    const std::string everything = "faces:1 lines:1 <leg>{faces:2} {{faces:3}} image";
};

TEST_F(MoveEntities, EverythingArrivesAsItWas) {
    MoveRootIntoGroup();
    const auto saved = Saved();
    ASSERT_EQ(Outline(saved->root), "target{" + everything + "}");
    EXPECT_EQ(saved->definitions.size(), 5) << "the old groups and image are gone";

    const skp::Entities& moved = Inside(saved->root);
    const skp::Face& frame = moved.faces[0];
    EXPECT_EQ(frame.loopCount, 2);
    EXPECT_EQ(frame.front.material, skp::none);
    // This corner was given no coordinates of its own. It follows from the other three: 0.5 + 3.5
    // - 0.5 = 3.5 and 0 + 2 - 2 = 0.
    EXPECT_NEAR(UvAt(moved, frame, frame.back, {0, 9, 0}).x, 3.5, 1e-9);
    EXPECT_NEAR(UvAt(moved, frame, frame.back, {0, 9, 0}).y, 0, 1e-9);
    for (const skp::Edge& edge : moved.edges) {
        // The sum of both ends identifies the edge whichever way it runs; only the first outline
        // edge adds up to (9, 0, 0).
        EXPECT_EQ(edge.flags.soft, moved.vertices[edge.start] + moved.vertices[edge.end] == (double3{9, 0, 0}));
        // An edge used by no face is the loose line, the only one hidden.
        EXPECT_EQ(edge.flags.hidden, edge.useCount == 0);
    }

    EXPECT_EQ(moved.instances[0]->transform.translation, (double3{1, 2, 3}));
    EXPECT_EQ(moved.instances[1]->transform.translation, (double3{4, 5, 6}));
    EXPECT_EQ(moved.instances[2]->transform.translation, (double3{7, 0, 8}));
    EXPECT_TRUE(moved.instances[1]->flags.hidden);
    EXPECT_NE(moved.instances[1]->material, nullptr);
}

TEST_F(MoveEntities, GroupsThatShareADefinitionAllKeepTheirContent) {
    // Only a file can hold such groups.
    const auto edited = Saved();
    // The copied instance points to the same definition as the group it was copied from.
    edited->root.Add(std::make_shared<skp::Instance>(*edited->root.instances.at(1)));
    skp::WriteSkpFile(*edited, file);
    Velmora::ErrorQueue errors;
    // Replacing the model releases the old one together with this material, so `wood` must give it
    // up first. `root` also belonged to the old model and is fetched again.
    wood.Disown();
    model = OpenModel(file, errors);
    root = GetModelEntities(model);

    MoveRootIntoGroup();
    EXPECT_EQ(Outline(Saved()->root), "target{faces:1 lines:1 <leg>{faces:2} {{faces:3}} {{faces:3}} image}");
}

TEST_F(MoveEntities, WhatCannotBeCopiedStays) {
    // Without a target nothing can be copied, so nothing may be removed from the root either.
    moveEntitiesToContext(root, {}, {});
    EXPECT_EQ(Outline(Saved()->root), everything);
}

}  // namespace
