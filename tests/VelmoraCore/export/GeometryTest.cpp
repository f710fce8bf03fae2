/*
 * Exports small scenes and checks the geometry read back: scale, soft edges, texture coordinates,
 * damaged faces, and how nodes become groups. Tests build meshes from MeshData and nodes from
 * NodeData, run them through Exporting and inspect the model. One test calls ScaleCorrection
 * directly, without an export.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include "VelmoraCore/export/ScaleCorrection.h"
#include "platform/sketchup/model/Hierarchy.h"
#include "tests/VelmoraCore/export/Exporting.h"

using namespace Testing;
using namespace Velmora;
using math::double3;

namespace {

const aiVector3D up{0, 0, 1};

/// Two triangles on the edge from vertex 0 to vertex 1, the second turned out of the plane of the first.
MeshData Hinge(double degrees, std::vector<aiVector3D> normals = {}) {
    const double angle = degrees * std::numbers::pi / 180;
    // At 0 degrees the tip is (0, -10, 0), across the edge from vertex 2 and in the same plane; at
    // 90 it is (0, 0, 10). The second face runs along the edge from 1 to 0, so both wind the same
    // way.
    const aiVector3D tip(0, -10 * std::cos(angle), 10 * std::sin(angle));
    return {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, tip}, {{0, 1, 2}, {1, 0, 3}}, std::move(normals)};
}

/// An L that starts at its reflex corner, 0, and a wall on its first edge. All vertices of the L have one normal.
MeshData ReflexCorner(const aiVector3D& normal) {
    // The outline runs counter-clockwise seen from +z, but turns clockwise at corner 0. The cross
    // product of the two edges that meet there thus points to -z, against the true normal. The
    // wall has its own copies of corners 0 and 1.
    MeshData mesh{
        {{5, 5, 0}, {5, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 10, 0}, {5, 5, 0}, {5, 5, -5}},
        {{0, 1, 2, 3, 4, 5}, {6, 7, 8}}};
    mesh.normals.assign(6, normal);
    // Fills only the last three entries, the wall's, with its true normal; the six of the L keep
    // theirs.
    mesh.normals.resize(9, {1, 0, 0});
    return mesh;
}

TEST(ScaleCorrection, EnlargesSmallDetailsByAPowerOfTenWithinTheOptions) {
    constexpr int most = std::numeric_limits<int>::max();
    // The sides are about 0.5 and 1 long but the height is only 5e-7, and the factor stays at 10.
    // The mesh below has two corners in one place, so it has no area to rescue and gets 1.
    const MeshData sliver{{{0, 0, 0}, {1, 0, 0}, {0.5f, 5e-7f, 0}}, {{0, 1, 2}}};
    const MeshData collapsed{{{0, 0, 0}, {0, 0, 0}, {1e-6f, 0, 0}}, {{0, 1, 2}}};
    // A leg of 0.002 gives 10 and one of 0.0004 gives 100, which a limit of 50 cuts to 50. The
    // multiplier comes after the limit, as 10 * 1.5 = 15, and the product is held to the range of
    // int. It does not apply to a mesh that needs no correction: 0.5 with 3 stays 1. A limit of 0,
    // or a negative or NaN multiplier, also gives 1.
    const struct {
        MeshData mesh;
        int limit;
        float multiplier;
        int expected;
    } cases[] = {
        {Triangle(0.5f), 100000, 3, 1},
        {Triangle(0.002f), 100000, 1, 10},
        {Triangle(0.001f), 100000, 1, 10},
        {Triangle(0.0004f), 100000, 1, 100},
        {sliver, 100000, 1, 10},
        {collapsed, 100000, 1, 1},
        {Triangle(1e-12f), most, 1, 100000},
        {Triangle(0.0004f), 50, 1, 50},
        {Triangle(0.002f), 100000, 1.5f, 15},
        {Triangle(0.002f), 0, 1, 1},
        {Triangle(0.002f), 100000, -2, 1},
        {Triangle(0.002f), 100000, NAN, 1},
        {Triangle(0.002f), 100000, 1e30f, most},
    };
    for (const auto& c : cases) {
        Options options;
        options.maxMeshScaleCorrection = c.limit;
        options.meshScaleCorrectionMultiplier = c.multiplier;
        EXPECT_EQ(ScaleCorrection(*MakeScene({c.mesh})->mMeshes[0], 0, options), c.expected) << "case " << &c - cases;
    }
}

TEST(Geometry, TinyMeshesSurviveAtTheirTrueSize) {
    // Shorter than the 0.001 within which SketchUp takes points for one, so without enlarging, the
    // corners would merge.
    constexpr double leg = 0.0004;
    const NodeData pair{"pair", {0, 1}, {0, 2, 0}};
    const auto model = Exporting().Convert({Triangle(leg), Triangle(leg)}, {"root", {1}, {1, 0, 0}, {pair, {"", {}}}});

    EXPECT_EQ(Outline(model->root), "<chair_1>{faces:1} pair{chair_0{faces:1} <chair_1>{faces:1}}");
    const skp::Box box = skp::BoundsOf(model->root).value();
    EXPECT_TRUE(box.min.Equals({1, 0, 0}, 1e-9));
    // The root moves by 1 in x and "pair" by 2 in y, so the farthest corners are at 1 + leg and 2
    // + leg. Any scaling done for the export must have been undone exactly.
    EXPECT_TRUE(box.max.Equals({1 + leg, 2 + leg, 0}, 1e-9));
}

TEST(Geometry, EdgesAreSoftWhereNormalsOrModifiersSaySo) {
    MeshData fin = Hinge(0);
    fin.positions.push_back({0, 0, 10});
    fin.faces.push_back({0, 1, 4});
    const MeshData bentQuad{{{0, 0, 0}, {10, 0, 0}, {10, 10, 3}, {0, 10, 0}}, {{0, 1, 2, 3}}, {up, up, up, up}};

    // A hinge has one shared edge and four borders. With a 60 degree fold and all normals up, only
    // the second face disagrees with its normals, so its three edges become soft; with
    // smoothCoplanar its two borders are made hard and one remains. One tilted normal softens the
    // two edges at that vertex. An edge with three faces stays hard even at 180 degrees.
    const struct {
        const char* what;
        MeshData mesh;
        bool coplanar;
        float angle;
        size_t faces;
        long softEdges;
    } cases[] = {
        {"coplanar", Hinge(0), true, 0, 2, 1},
        {"coplanar, switched off", Hinge(0), false, 0, 2, 0},
        {"not quite coplanar", Hinge(0.1), true, 0, 2, 0},
        {"just within the angle", Hinge(30.0005), false, 30, 2, 1},
        {"just beyond the angle", Hinge(30.002), true, 30, 2, 0},
        {"three faces on an edge", fin, true, 180, 3, 0},
        {"curved normals, borders made hard", Hinge(60, {up, up, up, up}), true, 0, 2, 1},
        {"curved normals, borders left alone", Hinge(60, {up, up, up, up}), false, 0, 2, 3},
        {"one curved vertex", Hinge(0, {up, up, {0, 1, 1}, up}), false, 0, 2, 2},
        {"normals of zeros", Hinge(90, std::vector<aiVector3D>(4)), true, 0, 2, 0},
        {"bent quad with its own normal", bentQuad, false, 0, 2, 0},
        {"reflex first corner", ReflexCorner(up), true, 0, 2, 0},
        {"reflex first corner, generated normals", ReflexCorner(-up), true, 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Exporting exporting;
        exporting.modifiers.smoothCoplanar = c.coplanar;
        exporting.modifiers.smoothAngle = c.angle;
        const auto model = exporting.Convert({c.mesh});
        const skp::Entities& mesh = Inside(model->root);
        EXPECT_EQ(mesh.faces.size(), c.faces);
        EXPECT_EQ(std::ranges::count_if(mesh.edges, [](auto& edge) { return edge.flags.soft; }), c.softEdges);
        // The two flags must go together on every edge, so counting the soft ones is enough.
        EXPECT_TRUE(std::ranges::all_of(mesh.edges, [](auto& edge) { return edge.flags.soft == edge.flags.smooth; }));
    }
}

TEST(Geometry, TextureCoordinatesComeBackOnBothSides) {
    const struct {
        const char* what;
        std::vector<aiVector3D> corners;
    } cases[] = {
        {"triangle", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}},
        {"quad", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}},
        {"bent quad", {{0, 0, 0}, {10, 0, 0}, {10, 10, 4}, {0, 10, 0}}},
        {"first four corners in line", {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}},
    };
    // Linear in x and y and blind to z, so it is exact on every triangle however a face is split,
    // even for the bent quad. At x = 10 it gives 2.25, so coordinates beyond 1 must survive as
    // well.
    const auto uvOf = [](const auto& p) { return math::double2{0.25 + p.x / 5, 1 - p.y / 20}; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshData data{c.corners, {{}}};
        for (const aiVector3D& corner : c.corners) {
            // The index is taken before the coordinate is appended, which numbers the corners from
            // 0 in step.
            data.faces[0].push_back(data.uvs.size());
            data.uvs.emplace_back(uvOf(corner).x, uvOf(corner).y, 0);
        }
        Exporting exporting;
        exporting.materials[0].maps[MapType::diffuse] = WriteImage(exporting.source / "wood.png");
        const auto model = exporting.Convert({data});

        const skp::Entities& mesh = Inside(model->root);
        ASSERT_FALSE(mesh.faces.empty());
        for (const skp::Face& face : mesh.faces) {
            for (const skp::EdgeUse& use : mesh.UsesOf(face)) {
                const double3 point = mesh.vertices[mesh.StartOf(use)];
                // Vertices are stored in the space of the instance, which can differ in scale and
                // place from the source, so the transform comes first.
                const math::double2 expected = uvOf(model->root.instances[0]->transform.Apply(point));
                for (const skp::Side& side : {face.front, face.back}) {
                    EXPECT_NEAR(UvAt(mesh, face, side, point).x, expected.x, 1e-4);
                    EXPECT_NEAR(UvAt(mesh, face, side, point).y, expected.y, 1e-4);
                }
            }
        }
    }
}

TEST(Geometry, FacesWithoutAPlaceOrMaterialDoNotHarmTheOthers) {
    // The first face needs the NaN corner and the third has no area. The second is a triangle once
    // the NaN corner is left out, and the last is sound.
    MeshData broken{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {NAN, 0, 0}}, {{0, 1, 3}, {0, 3, 1, 2}, {0, 0, 1}, {2, 1, 0}}};
    broken.uvs.assign(4, {NAN, INFINITY, 0});
    MeshData unpainted = Triangle();
    // There is only one material, so this index points nowhere; the face must come out unpainted.
    unpainted.material = 7;

    Exporting exporting;
    exporting.materials[0].maps[MapType::diffuse] = WriteImage(exporting.source / "wood.png");
    const auto model = exporting.Convert({broken, unpainted}, {"root", {0, 1}});
    ExpectNoSkpFaults(exporting.output);

    const skp::Entities& survivor = Inside(model->root, 0);
    EXPECT_TRUE(std::ranges::all_of(survivor.vertices, &double3::IsFinite));
    EXPECT_NE(survivor.TextureOf(survivor.faces.at(0).front), nullptr);
    EXPECT_EQ(Inside(model->root, 1).faces.at(0).front.material, skp::none);
}

TEST(Hierarchy, OnlyNodesThatBranchBelowTheTopBecomeGroups) {
    // Node "a" has two meshes and "café" two children, so they become groups. "b" has one mesh and
    // one child and does not, nor does a lone node under the root, even with two meshes. The \xE9
    // is not valid UTF-8 by itself, yet has to arrive as "é".
    const struct {
        NodeData root;
        const char* expected;
    } cases[] = {
        {{"root", {}, {}, {{"only", {0}}}}, "chair_0{faces:1}"},
        {{"root", {}, {}, {{"first branch", {0, 1}}}}, "chair_0{faces:1} chair_1{faces:1}"},
        {{"root", {}, {}, {{"a", {0, 1}}, {"b", {2}, {}, {{"c", {3}}}}}},
         "a{chair_0{faces:1} chair_1{faces:1}} chair_2{faces:1} chair_3{faces:1}"},
        {{"root", {}, {}, {{"a", {2}}, {"caf\xE9", {}, {}, {{"c", {2}}, {"d", {0}}}}}},
         "<chair_2>{faces:1} café{<chair_2>{faces:1} chair_0{faces:1}}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Outline(Exporting().Convert(std::vector(4, Triangle()), c.root)->root), c.expected);
    }
    // The scene has only mesh 0, so a node that refers to mesh 1 must fail the conversion.
    EXPECT_THROW(Exporting().Convert({Triangle()}, {"root", {1}}), std::out_of_range);
}

TEST(Hierarchy, TransformationsAccumulateIntoTheNextContainer) {
    const NodeData pair{"pair", {0}, {0, 0, 100}, {{"leaf", {1}, {1000, 0, 0}}, {"empty", {}}}};
    const auto scene = MakeScene({Triangle(), Triangle(), Triangle()},
                                 {"root", {}, {}, {{"link", {}, {0, 10, 0}, {pair}}, {"single", {2}, {5, 0, 0}}}});
    aiMatrix4x4::Scaling({2, 2, 2}, scene->mRootNode->mTransformation);
    Exporting exporting;
    ASSERT_TRUE(exporting.Export(*scene));

    const auto model = ReadSaved(exporting.output);
    const auto& top = model->root.instances;
    const auto& inner = Inside(model->root).instances;
    // The link and pair offsets add up to (0, 10, 100), and the root doubles the sum: (1, 10, 100)
    // becomes (2, 20, 200). The leaf inside moves by 1000 undoubled, since the scale already sits
    // in the group's transform. For "single", (1 + 5) * 2 = 12.
    EXPECT_EQ(top.at(0)->transform.Apply({1, 0, 0}), (double3{2, 20, 200}));
    EXPECT_EQ(inner.at(0)->transform, skp::Transform{});
    EXPECT_EQ(inner.at(1)->transform.Apply({1, 0, 0}), (double3{1001, 0, 0}));
    EXPECT_EQ(top.at(1)->transform.Apply({1, 0, 0}), (double3{12, 0, 0}));
}

}  // namespace
