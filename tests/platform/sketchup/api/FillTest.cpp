/*
 * Fills models with hand-made outlines and reads the result back through the C API, to check how
 * loops are cleaned, vertices welded and mesh normals smoothed. Faces are described as FaceSpec
 * values and go through Fill; where single edges need flags, a geometry input is built by hand.
 * Faces, Edges and MeshOf then list what came out. Several checks pick faces by index and so rely
 * on their being listed in the order they were filled.
 */
#include <cmath>
#include <numbers>
#include <thread>

#include "tests/platform/sketchup/api/ApiFixture.h"

namespace Testing::Api {
namespace {

using FillTest = ModelFixture;
using MeshHelperTest = ModelFixture;

Points Reversed(Points points) {
    std::ranges::reverse(points);
    return points;
}

// Each case gets its own component definition, so that counts and welding do not mix. A loop has
// to end as sound faces or as none: a spike is cut off, a loop touching itself is parted, and a
// single coordinate that is not finite drops the whole face, even from a hole.
TEST_F(FillTest, MakesSoundFacesOfWhateverLoopsItIsGiven) {
    const struct {
        const char* name;
        FaceSpec given;
        size_t faces, holes, edges;
        // Worked out by hand: the bridged square leaves 16 - 1 = 15, and the bent one falls into
        // two triangles with sides of √2, each √3/2 in area. The halves of the figure of eight
        // turn opposite ways, so a signed sum would give 0 instead of 2.
        double area;
    } cases[] = {
        {"concave", {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}}, 1, 0, 6, 3},
        {"holes running either way", {Square(9), {Square(1, {1, 1, 0}), Reversed(Square(2, {5, 5, 0}))}}, 1, 2, 12, 76},
        {"hole that collapses", {Square(9), {Square(0.0005, {1, 1, 0})}}, 1, 0, 4, 81},
        {"corners that weld", {{{0, 0, 0}, {2, 0, 0}, {2, 0.0005, 0}, {0, 2, 0}, {0, 0, 0}}}, 1, 0, 3, 2},
        {"spike", {{{0, 0, 0}, {2, 0, 0}, {5, 5, 0}, {2, 0, 0}, {0, 2, 0}}}, 1, 0, 3, 2},
        {"bridge to a hole",
         {{{0, 0, 0},
           {4, 0, 0},
           {4, 4, 0},
           {0, 4, 0},
           {0, 0, 0},
           {1, 1, 0},
           {1, 2, 0},
           {2, 2, 0},
           {2, 1, 0},
           {1, 1, 0}}},
         1,
         1,
         8,
         15},
        {"pinched", {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 0}, {-2, 0, 0}, {-2, -1, 0}}}, 2, 0, 6, 2},
        {"figure of eight", {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 0}, {-2, 0, 0}, {-2, 1, 0}}}, 2, 0, 6, 2},
        {"bent", {{{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}}}, 2, 0, 5, std::sqrt(3.0)},
        {"far away", {Square(1, {1e9, -1e9, 1e9})}, 1, 0, 4, 1},
        {"collapsed", {Square(0.0005)}, 0, 0, 0, 0},
        {"on a line", {{{0, 0, 0}, {0.1, 0.2, 0.3}, {0.3, 0.6, 0.9}}}, 0, 0, 0, 0},
        {"two corners", {{{0, 0, 0}, {1, 0, 0}}}, 0, 0, 0, 0},
        {"no corners", {{}}, 0, 0, 0, 0},
        {"not a number", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {NAN, 1, 0}}}, 0, 0, 0, 0},
        {"infinite hole", {Square(9), {{{1, 1, 0}, {2, 1, 0}, {1, INFINITY, 0}}}}, 0, 0, 0, 0},
        {"area that overflows", {Square(1e300)}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SUEntitiesRef entities = Get(SUComponentDefinitionGetEntities, AddDefinition(c.name));
        Fill(entities, {c.given});

        size_t holes = 0;
        double area = 0;
        for (const SUFaceRef face : Faces(entities)) {
            const Mesh mesh = MeshOf(face);
            // The two agree only if all triangles look the way the face does; one turned over
            // would shorten the vector but not the area.
            EXPECT_THAT(mesh.AreaVector(), IsNear(NormalOf(face) * mesh.Area(), 1e-9));
            area += mesh.Area();
            holes += Fetch(SUFaceGetNumInnerLoops, SUFaceGetInnerLoops, face).size();
        }
        EXPECT_EQ(Faces(entities).size(), c.faces);
        EXPECT_EQ(Edges(entities).size(), c.edges);
        EXPECT_EQ(holes, c.holes);
        // This holds for the square at 1e9 too, although products of such coordinates reach 1e18,
        // where neighbouring doubles lie 128 apart.
        EXPECT_NEAR(area, c.area, 1e-9);
    }
    Reload();
}

TEST_F(FillTest, ATinyHoleThatStandsOnEdgeLeavesNoFaultyLoop) {
    // Sides of 0.002 and more are too long to weld, so the corners stay distinct, yet the hole
    // stands upright and covers nothing in the plane of the face. It has to vanish instead of
    // staying as an inner loop without area.
    Fill(root, {{Square(2), {{{1, 1, 0}, {1.002, 1, 0}, {1, 1, 0.002}}}}});
    double area = 0;
    for (const SUFaceRef face : Faces(root)) {
        EXPECT_EQ(Get(SUFaceGetNumInnerLoops, face), 0u);
        area += MeshOf(face).Area();
    }
    EXPECT_NEAR(area, 4, 0.01);
}

TEST_F(FillTest, WeldsWithinAThousandthOfAnInchWhereverTheVerticesLie) {
    // The small steps take the pairs across every wall and corner of any grid that welding may use.
    for (const auto& [gap, edgesEach] : {std::pair{0.00057, 5u}, {0.00059, 6u}}) {
        std::vector<FaceSpec> first, second;
        for (int i = 0; i < 200; ++i) {
            const double3 a = double3{1, 1, 1} * ((i - 100) * 3.0003);
            const double3 b = a + double3{1, 0, 0};
            // A gap along all three axes is √3 times as long: 0.00057 gives 0.000987, just within
            // a thousandth, and 0.00059 gives 0.00102, just beyond.
            const double3 off{gap, gap, i % 2 ? gap : -gap};
            first.push_back({{a, b, a + double3{0, 1, 0}}});
            second.push_back({{b + off, a + off, a - double3{0, 1, 0}}});
        }
        EXPECT_OK(SUEntitiesClear(root));
        Fill(root, first);
        // A second call, since its vertices must weld to those already in the model. A pair that
        // welds shares the edge from a to b and has 3 + 3 - 1 = 5 edges, otherwise 6.
        Fill(root, second);
        EXPECT_EQ(Edges(root).size(), 200 * edgesEach) << gap;
    }
}

TEST_F(FillTest, AFaceThatIsLeftOutDoesNotShiftTheMaterialsOfTheOthers) {
    const SUMaterialRef red = AddMaterial("Red"), blue = AddMaterial("Blue");
    // The first square collapses, so the second becomes faces[0]; taking materials by position
    // among the faces made would paint it red.
    Fill(root, {{.outline = Square(0), .material = red}, {.outline = Square(1), .material = blue}, {Square(2)}});

    const auto faces = Faces(root);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(Get(SUFaceGetFrontMaterial, faces[0]), blue);
    EXPECT_EQ(Get(SUFaceGetBackMaterial, faces[0]), blue);
    SUMaterialRef material;
    EXPECT_EQ(SUFaceGetFrontMaterial(faces[1], &material), SU_ERROR_NO_DATA);
}

// Soft comes from one face, hidden from the other, smooth and the material from an added edge. All
// of them describe the edge between vertices 0 and 1, which must end up with everything.
TEST_F(FillTest, AnEdgeGathersWhatAnyOfItsUsesAsksFor) {
    const SUMaterialRef ink = AddMaterial("Ink");
    const SUPoint3D points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {5, 5, 5}};
    SUGeometryInputRef input;
    SUGeometryInputCreate(&input);
    SUGeometryInputSetVertices(input, 5, points);
    for (const auto& corners : {std::array{0, 1, 2}, {1, 0, 3}}) {
        SULoopInputRef loop;
        SULoopInputCreate(&loop);
        for (const int corner : corners) SULoopInputAddVertexIndex(loop, corner);
        EXPECT_OK((corners[0] == 0 ? SULoopInputEdgeSetSoft : SULoopInputEdgeSetHidden)(loop, 0, true));
        EXPECT_OK(SUGeometryInputAddFace(input, &loop, nullptr));
    }
    // Edge 0 in the calls below is the first of these, 1 to 0. The second borders no face, and the
    // third, from a vertex to itself, makes no edge.
    for (const auto& [start, end] : {std::pair{1, 0}, {0, 4}, {4, 4}})
        SUGeometryInputAddEdge(input, start, end, nullptr);
    EXPECT_OK(SUGeometryInputEdgeSetSmooth(input, 0, true));
    EXPECT_OK(SUGeometryInputEdgeSetMaterial(input, 0, ink));
    EXPECT_OK(SUEntitiesFill(root, input, true));

    // With five vertices, index 5 is one too high. The counts below also show that the refused
    // fill added nothing.
    SUGeometryInputAddEdge(input, 2, 5, nullptr);
    EXPECT_EQ(SUEntitiesFill(root, input, true), SU_ERROR_OUT_OF_RANGE);
    SUGeometryInputRelease(&input);

    const auto faces = Faces(root);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(Edges(root).size(), 6u);
    EXPECT_EQ(Edges(root, true).size(), 1u);

    const auto uses = Fetch(SUFaceGetNumEdgeUses, SUFaceGetEdgeUses, faces[0]);
    const auto partners = Fetch(SUEdgeUseGetNumPartners, SUEdgeUseGetPartners, uses[0]);
    ASSERT_EQ(partners.size(), 1u);
    EXPECT_EQ(Get(SUEdgeUseGetFace, partners[0]), faces[1]);
    EXPECT_EQ(Get(SUEdgeUseGetNumPartners, uses[1]), 0u);

    const SUEdgeRef shared = Get(SUEdgeUseGetEdge, uses[0]), border = Get(SUEdgeUseGetEdge, uses[1]);
    for (const SUEdgeRef edge : {shared, border}) {
        EXPECT_EQ(Get(SUEdgeGetSoft, edge), edge == shared);
        EXPECT_EQ(Get(SUEdgeGetSmooth, edge), edge == shared);
        EXPECT_EQ(Get(SUDrawingElementGetHidden, SUEdgeToDrawingElement(edge)), edge == shared);
    }
    EXPECT_EQ(Get(SUDrawingElementGetMaterial, SUEdgeToDrawingElement(shared)), ink);
}

TEST_F(FillTest, ALoopsEdgeLeadsFromItsVertexToTheNext) {
    // The squares share the side at x = 1, along which their loops run in opposite directions. One
    // edge cannot follow both, so its ends are compared in any order.
    Fill(root, {{Square(1, {1, 0, 0})}, {Square()}});
    const SULoopRef loop = Get(SUFaceGetOuterLoop, Faces(root).at(1));
    const auto vertices = Fetch(SULoopGetNumVertices, SULoopGetVertices, loop);
    const auto edges = Fetch(SULoopGetNumVertices, SULoopGetEdges, loop);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(double3::From(Get(SUVertexGetPosition, vertices.at(k))), Square()[k]);
        EXPECT_THAT((std::array{Get(SUEdgeGetStartVertex, edges.at(k)), Get(SUEdgeGetEndVertex, edges.at(k))}),
                    testing::UnorderedElementsAre(vertices[k], vertices[(k + 1) % 4]));
    }
}

// Across smooth edges a corner takes the mean of the normals round it, weighted by each face's
// angle there. At the origin the halves of the bottom bring 45 degrees each, together as much as a
// side, which gives (-1, -1, -1); counting faces would give (-1, -1, -2).
TEST_F(MeshHelperTest, NormalsFollowSmoothEdgesAndNotTheWayFacesAreCut) {
    // Three sides of a cube round the origin, of which the bottom is cut in two.
    Fill(root, {{{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
                {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
                {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
                {{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}}}});
    const auto faces = Faces(root);
    EXPECT_THAT(MeshOf(faces[0]).normals, testing::Each(double3{0, -1, 0}));

    for (const SUEdgeRef edge : Edges(root)) SUEdgeSetSmooth(edge, true);
    for (const SUFaceRef face : faces)
        EXPECT_THAT(MeshOf(face).normals[0], IsNear(double3{-1, -1, -1}.Normalized(), 1e-9));
    // Here a side and half the bottom meet, both at right angles, so they count alike although
    // their areas are 1 and 0.5.
    EXPECT_THAT(MeshOf(faces[0]).normals[1], IsNear(double3{0, -1, -1}.Normalized(), 1e-9));
    EXPECT_THAT(MeshOf(faces[0]).normals[2], IsNear(double3{0, -1, 0}, 1e-9));
}

// Four faces meet at the ridge, two looking up and two down, and the mean of them all would be
// zero. Only those on the same side may be joined: (-1, 0, 1) and (1, 0, 1) give (0, 0, 1).
TEST_F(MeshHelperTest, BothSidesOfADoubledSurfaceKeepTheirOwnNormals) {
    const Points left{{0, 0, 1}, {0, 1, 1}, {-1, 0, 0}}, right{{0, 0, 1}, {1, 0, 0}, {0, 1, 1}};
    std::vector<FaceSpec> roof;
    for (const Points& outline : {left, Reversed(left), right, Reversed(right)})
        roof.push_back({.outline = outline, .smooth = true});
    Fill(root, roof);

    const auto faces = Faces(root);
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_THAT(MeshOf(faces[0]).normals[0], IsNear(double3{0, 0, 1}, 1e-9));
    EXPECT_THAT(MeshOf(faces[3]).normals[2], IsNear(double3{0, 0, -1}, 1e-9));
    EXPECT_THAT(MeshOf(faces[0]).normals[2], IsNear(NormalOf(faces[0]), 1e-9));
    Reload();
}

TEST_F(MeshHelperTest, TwoThreadsAgreeOnTheTipOfACone) {
    constexpr int sides = 10'000;
    const auto rim = [](int k) {
        const double angle = 2 * std::numbers::pi * k / sides;
        return double3{std::cos(angle), std::sin(angle), 0} * 100;
    };
    std::vector<FaceSpec> cone;
    for (int k = 0; k < sides; ++k) cone.push_back({.outline = {{0, 0, 100}, rim(k), rim(k + 1)}, .smooth = true});
    Fill(root, cone);

    const auto check = [&] {
        for (const SUFaceRef face : Faces(root)) ASSERT_THAT(MeshOf(face).normals[0], IsNear(double3{0, 0, 1}, 1e-9));
    };
    // Reads the model at the same time as the call below, and is joined at the end of the test
    // body, while the fixture still holds the model.
    const std::jthread other(check);
    check();
}

}  // namespace
}  // namespace Testing::Api
