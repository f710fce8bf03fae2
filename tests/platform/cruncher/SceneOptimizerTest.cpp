/*
 * Builds triangle meshes by hand, has CSceneOptimizer simplify them, and measures what is left:
 * triangle counts, areas per material, closed edges, texture coordinates and normals. A Soup is
 * filled triangle by triangle and turned by Welded() into an object with shared points. The
 * fixture's Prepare() makes one scene node per soup and optimizes once; At() then reads any node
 * at any ratio without optimizing again, so Prepare() has to come first. Expected counts follow
 * from the ratio times the triangles put in, and expected areas from the shape that was drawn.
 */
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <set>

#include <gmock/gmock.h>

#include "platform/cruncher/Ladder.h"
#include "platform/cruncher/SceneOptimizer.h"
#include "tests/support/Torus.h"

namespace mootools {
namespace {

using math::float3;
using testing::ElementsAre;
using Points = std::array<float3, 3>;

/// Triangles that share nothing until they are welded.
struct Soup {
    // Appends three new points per triangle, so the corners of triangle f are points 3f to 3f + 2.
    // The channels and several tests rely on this numbering, and a soup with uvws or normals must
    // hold one for each point.
    void Add(const Points& triangle, uint32_t material = defaultMaterialID) {
        const auto first = static_cast<uint32_t>(points.size());
        points.insert(points.end(), triangle.begin(), triangle.end());
        faces.emplace_back().SetTriangle(first, first + 1, first + 2);
        faces.back().SetMaterialID(material);
    }

    /// A parallelogram of `steps` by `steps` cells.
    void AddGrid(
        float3 origin, float3 u, float3 v, int steps,
        const std::function<uint32_t(int, int)>& materialAt = [](int, int) { return defaultMaterialID; }) {
        // Neighbouring cells reach a shared corner by the same arithmetic, so its copies are equal
        // to the last bit and weld without a gap.
        const auto at = [&](int i, int j) { return origin + u * (float(i) / steps) + v * (float(j) / steps); };
        for (int i = 0; i < steps; ++i) {
            for (int j = 0; j < steps; ++j) {
                // Both halves wind from u towards v, so they face along u × v, and swapping u and
                // v turns the grid over. A grid gives 2 * steps * steps triangles.
                Add({at(i, j), at(i + 1, j), at(i + 1, j + 1)}, materialAt(i, j));
                Add({at(i, j), at(i + 1, j + 1), at(i, j + 1)}, materialAt(i, j));
            }
        }
    }

    C3DExtObject Welded() const {
        C3DExtObject object;
        object.SetPointList(points);
        object.SetFaceList(faces);
        // Taken before the weld, when each corner still has a point of its own, so the same index
        // finds its entry in uvws and normals.
        const CFaceList corners(faces.begin(), faces.end());
        if (!uvws.empty()) object.AddChannel(CUVWChannel{{uvws, corners}});
        if (!normals.empty()) object.AddChannel(CSpecNormalChannel{{normals, corners}});
        object.Weld3DPoints(0.001);
        return object;
    }

    CExtPointList points;
    C3DFaceList faces;
    std::vector<float3> uvws;
    std::vector<float3> normals;
};

constexpr float3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};

// Its length is the triangle's area and its direction the side from which the corners run
// counterclockwise: for the origin, x and y it is (0, 0, 0.5).
float3 AreaVector(const Points& p) {
    return (p[1] - p[0]).Cross(p[2] - p[0]) / 2;
}

Points PointsOf(const C3DGeomObject& object, size_t face) {
    const auto at = [&](size_t k) { return object.GetPointList().at(object.GetFaceList()[face][k]); };
    return {at(0), at(1), at(2)};
}

// Each corner brings its own texture coordinates, so where the torus has two vertices at one
// position, both sets outlive the weld as a seam. The torus's normals are left out, and the soup's
// normals stay empty.
Soup TorusSoup(size_t triangles, float scale = 1) {
    const Testing::Torus torus(triangles);
    Soup soup;
    for (const auto& triangle : torus.triangles) {
        Points points;
        for (size_t k = 0; k < 3; ++k) {
            const auto& [position, normal, uv] = torus.vertices[triangle[k]];
            points[k] = position * scale;
            soup.uvws.push_back({uv.x, uv.y, 0});
        }
        soup.Add(points);
    }
    return soup;
}

/// The texture coordinates of each side are its position, moved by the side's normal.
Soup Cube(int steps) {
    // Of each pair of opposite sides, the one through the origin is drawn with u and v swapped, so
    // that all six face outwards. For x and y that is z = 0 facing down and z = 1 facing up. The
    // cube has 12 * steps * steps triangles.
    Soup soup;
    for (const auto& [u, v] : {std::pair{x, y}, {y, z}, {z, x}}) {
        soup.AddGrid({}, v, u, steps);
        soup.AddGrid(u.Cross(v), u, v, steps);
    }
    for (size_t i = 0; i < soup.points.size(); ++i) {
        // Steps back to the first point of the triangle that holds point i: 7 - 7 % 3 = 6. The
        // corner (1, 1, 1) gets (1, 1, 2) on the top side but (2, 1, 1) on the side facing x,
        // which makes every edge of the cube a texture seam.
        const float3* triangle = &soup.points[i - i % 3];
        soup.uvws.push_back(soup.points[i] + AreaVector({triangle[0], triangle[1], triangle[2]}).Normalized());
    }
    return soup;
}

// A material has an entry as soon as one face carries it, even a face without area, and none
// otherwise. So the size of the map counts the materials that are still in use.
std::map<uint32_t, double> AreaByMaterial(const C3DGeomObject& object) {
    std::map<uint32_t, double> areas;
    for (size_t i = 0; i < object.GetFaceNbr(); ++i) {
        areas[object.GetFaceList()[i].GetMaterialID()] += AreaVector(PointsOf(object, i)).Length();
    }
    return areas;
}

// Counts just the faces of the default material, and throws std::out_of_range where there are
// none.
double Area(const C3DGeomObject& object) {
    return AreaByMaterial(object).at(defaultMaterialID);
}

// Each directed edge must be met by as many running the other way: a face with a to b needs
// another with b to a. The comparison is by point index, so copies of a point must be welded
// first. An object without faces counts as closed.
bool IsClosed(const C3DGeomObject& object) {
    std::multiset<std::pair<uint32_t, uint32_t>> edges, reversed;
    for (const CFace& face : object.GetFaceList()) {
        for (size_t k = 0; k < 3; ++k) {
            edges.emplace(face[k], face[(k + 1) % 3]);
            reversed.emplace(face[(k + 1) % 3], face[k]);
        }
    }
    return edges == reversed;
}

/// The share of corners whose normal is that of their triangle.
double FacetedShare(const C3DGeomObject& object) {
    // Needs a normal channel, as value() throws without one. An object without faces gives 0 / 0,
    // which equals nothing and so fails the tests that expect 1.
    double count = 0;
    for (size_t i = 0; i < 3 * object.GetFaceNbr(); ++i) {
        const float3 facet = AreaVector(PointsOf(object, i / 3)).Normalized();
        count += object.GetPointNormalChannel().value().At(i / 3, i % 3).Equals(facet, 1e-4f);
    }
    return count / (3 * object.GetFaceNbr());
}

class SceneOptimizer : public testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so every test has its own start and shutdown
    // and an optimizer without earlier scenes.
    SceneOptimizer() { InitMootoolsApplication(); }
    ~SceneOptimizer() override { CloseMootoolsApplication(); }

    /// `placements` says how often the scene shows each object, once where it says nothing; `groups` which are placed
    /// alike, none where it says nothing.
    bool Prepare(const std::vector<Soup>& soups, uint32_t protect = 0, std::stop_token stop = {},
                 const std::vector<size_t>& placements = {}, const std::vector<size_t>& groups = {}) {
        // Nodes are added in the order of the soups, empty ones included, so the index of a soup
        // is also the index to give to At().
        C3DScene scene;
        for (size_t i = 0; i < soups.size(); ++i) {
            C3DSceneNode node;
            node.SetObject(soups[i].Welded());
            if (i < placements.size()) node.SetPlacementCount(placements[i]);
            if (i < groups.size()) node.SetPlacementGroup(groups[i]);
            scene.AddNode(std::move(node));
        }
        optimizer.SetScene(std::move(scene));
        optimizer.SetFlag(SCENEOPTIMIZER_MULTIRESOLUTION, true);
        optimizer.SetFlag(SCENEOPTIMIZER_POINT_NORMALS, true);
        optimizer.SetOptimizeMode(OPTIMIZE_STANDARD | protect);
        optimizer.SetNormalThreshold(0.1);
        optimizer.SetMaxThreadCount(2);
        // False when stopped. The tests that pass no stop token ignore the result.
        return optimizer.Optimize(stop);
    }

    // The ratio applies to the whole scene, not to the object at `index` alone, so one object may
    // keep more than its share and another less. The object is returned by value and stays as it
    // is when the ratio changes later. GetScene() gives null after a stopped Prepare(), so this
    // may not be called then.
    C3DGeomObject At(double ratio, size_t index = 0) {
        optimizer.SetMultiresolutionRatio(ratio);
        return optimizer.GetScene(CSceneOptimizer::SceneKind::Simplified)->GetNodes()[index].GetObject();
    }

    CSceneOptimizer optimizer;
};

TEST(Weld3DPoints, ClosesGapsButKeepsTheEdgesOfATinyModel) {
    std::mt19937 random;
    // Two copies of a corner end up at most 4e-4 apart on each axis, about 7e-4 in all, which is
    // within the weld's 0.001.
    std::uniform_real_distribution<float> noise(-2e-4f, 2e-4f);
    Soup rough = TorusSoup(5000);
    for (float3& point : rough.points) point += {noise(random), noise(random), noise(random)};

    // The tolerance cannot be a plain distance: shrunk by 1e-12, the whole torus would fall within
    // 0.001 and collapse. Enlarged by 1e20, squared lengths near 1e40 no longer fit a float.
    for (const Soup& soup : {rough, TorusSoup(5000, 1e-4f), TorusSoup(5000, 1e-12f), TorusSoup(5000, 1e20f)}) {
        const C3DExtObject object = soup.Welded();
        // A closed torus of triangles has half as many points as faces: 2500 - 7500 edges + 5000
        // faces = 0.
        EXPECT_EQ(object.GetPointList().size(), 2500);
        EXPECT_TRUE(IsClosed(object));
    }
}

TEST_F(SceneOptimizer, ReachesAnyRatioWithoutCracksOrLossOfShape) {
    for (const uint32_t protect : {0u, uint32_t{OPTIMIZE_PROTECT_UVS}}) {
        Prepare({TorusSoup(20'000)}, protect);
        const double area = Area(At(1));
        for (const double ratio : {0.97, 0.7, 0.5, 0.49, 0.2, 0.05}) {
            SCOPED_TRACE(ratio);
            const C3DGeomObject object = At(ratio);
            // The tolerance is 2 % of the expected count: 1000 ± 20 at a ratio of 0.05.
            EXPECT_NEAR(object.GetFaceNbr(), 20'000 * ratio, 400 * ratio);
            EXPECT_NEAR(Area(object), area, 0.03 * area);
            EXPECT_TRUE(IsClosed(object));
        }
    }
}

TEST_F(SceneOptimizer, OpensNoGapBetweenObjectsThatMeet) {
    const C3DExtObject torus = TorusSoup(20'000).Welded();
    std::vector<Soup> halves(2);
    // The comparison serves as the index, so the first 10,000 triangles go to halves[1] and the
    // others to halves[0]. They are not grouped, so they count as separate objects.
    for (size_t i = 0; i < torus.GetFaceNbr(); ++i) halves[i < 10'000].Add(PointsOf(torus, i));
    Prepare(halves);

    Soup joined;
    for (const C3DGeomObject& half : {At(0.1, 0), At(0.1, 1)}) {
        for (size_t i = 0; i < half.GetFaceNbr(); ++i) joined.Add(PointsOf(half, i));
    }
    EXPECT_NEAR(joined.faces.size(), 2000, 40);
    // Closed only if both halves still have the same points along their common border. A border
    // point moved or dropped in one of them leaves edges without a partner.
    EXPECT_TRUE(IsClosed(joined.Welded()));
}

// A surface split into objects by material, as a model's meshes are: placed alike, they are simplified as one, and no
// object must hold its border whole for the others, which cost the surface its shape and missed the count.
TEST_F(SceneOptimizer, SimplifiesObjectsPlacedAlikeThatMeetAsOneSurface) {
    const C3DExtObject torus = TorusSoup(20'000).Welded();
    std::vector<Soup> stripes(8);
    // Runs of 250 triangles go to the stripes in turn, and triangle 2000 starts again at stripe 0.
    // Each stripe gets ten runs from around the torus, and so many borders with the others.
    for (size_t i = 0; i < torus.GetFaceNbr(); ++i) stripes[i / 250 % 8].Add(PointsOf(torus, i));
    // The shared group number is what makes the eight nodes one surface; without it they would be
    // simplified as in the test above.
    Prepare(stripes, 0, {}, {}, std::vector<size_t>(stripes.size(), 7));

    Soup joined;
    for (size_t k = 0; k < stripes.size(); ++k) {
        const C3DGeomObject stripe = At(0.03, k);
        for (size_t i = 0; i < stripe.GetFaceNbr(); ++i) joined.Add(PointsOf(stripe, i));
    }
    EXPECT_NEAR(joined.faces.size(), 600, 30);
    EXPECT_TRUE(IsClosed(joined.Welded()));
    EXPECT_NEAR(Area(joined.Welded()), Area(torus), 0.03 * Area(torus));
}

TEST_F(SceneOptimizer, ClampsTheRatioAndKeepsObjectsInPlace) {
    Prepare({TorusSoup(800), {}, TorusSoup(200)});
    for (const double ratio : {1.0, 7.0, std::nan("")}) {
        // A ratio above 1 and one that is no number both give the full meshes. The inner
        // parentheses keep the macro from splitting its arguments at the commas in the braces.
        EXPECT_THAT((std::array{At(ratio, 0).GetFaceNbr(), At(ratio, 1).GetFaceNbr(), At(ratio, 2).GetFaceNbr()}),
                    ElementsAre(800, 0, 200));
    }
    EXPECT_EQ(At(-3).GetPointList(), At(0).GetPointList());
    // At zero an object that had triangles keeps at least one, while the empty one stays empty.
    EXPECT_THAT(At(0).GetFaceNbr(), testing::AllOf(testing::Ge(1), testing::Le(10)));
    EXPECT_EQ(At(0, 1).GetFaceNbr(), 0);
}

TEST_F(SceneOptimizer, GivesTheSameResultWhateverCameBefore) {
    Prepare({TorusSoup(5000), TorusSoup(5000)});
    const C3DGeomObject first = At(0.3, 1);
    // Leaves the optimizer at a far coarser ratio, so a result built on from the previous one
    // would differ from the first.
    At(0.01);
    EXPECT_EQ(At(0.3, 1).GetPointList(), first.GetPointList());
}

// Welded, the two sides of a panel close into a pillow without volume, whose every vertex could slide inward for free.
TEST_F(SceneOptimizer, KeepsTheOutlineOfAPanelDrawnFromBothSides) {
    Soup panel;
    panel.AddGrid({}, x, y, 16);
    // Covers the same square with the same diagonals but turned over, so each triangle lies on its
    // mirror image. Both sides count, hence an area of 2 below.
    panel.AddGrid({}, y, x, 16);
    Prepare({panel});
    for (const double ratio : {0.5, 0.1}) {
        SCOPED_TRACE(ratio);
        EXPECT_NEAR(Area(At(ratio)), 2, 0.01);
    }
}

// meshoptimizer pairs vertices by position, and took the two sides of a closed shape for one surface whose points all
// sit on seams that pair up with nothing. It would not move them, and only clustering, which misses the count, was
// left.
TEST_F(SceneOptimizer, ReducesAClosedShapeDrawnFromBothSides) {
    Soup box = Cube(4);
    // The back faces added below bring no texture coordinates, and the channel would have too few
    // for the points.
    box.uvws.clear();
    const size_t sideCount = box.faces.size();
    for (size_t i = 0; i < sideCount; ++i) {
        // New faces go to the end, so index i still means a front face although the box grows.
        // sideCount is fixed beforehand for the same reason; with faces.size() the loop would not
        // end.
        const Points front = PointsOf(box.Welded(), i);
        box.Add({front[0], front[2], front[1]});
    }
    Prepare({box});
    const C3DGeomObject half = At(0.5);
    // The 192 front faces and 192 back faces are 384, of which half are to stay.
    EXPECT_NEAR(half.GetFaceNbr(), sideCount, 0.05 * sideCount);
    EXPECT_NEAR(Area(half), 12, 0.01);
}

// A change in an object that the scene shows many times shows many times; one that it does not show keeps its share.
TEST_F(SceneOptimizer, SparesTheObjectsThatTheSceneShowsMostOften) {
    Prepare({TorusSoup(2000), TorusSoup(2000), TorusSoup(2000)}, 0, {}, {1, 10, 0});
    optimizer.SetMultiresolutionRatio(0.4);
    const auto nodes = optimizer.GetScene(CSceneOptimizer::SceneKind::Simplified)->GetNodes();
    const size_t once = nodes[0].GetObject().GetFaceNbr(), often = nodes[1].GetObject().GetFaceNbr();
    EXPECT_GT(often, once);
    // The two objects that are shown share one budget, 0.4 * 4000 = 1600, whichever way it is
    // divided. The third is held to 0.4 * 2000 = 800 by itself.
    EXPECT_NEAR(once + often, 1600, 80);
    EXPECT_NEAR(nodes[2].GetObject().GetFaceNbr(), 800, 40);
}

// Whatever the size of a mesh, its cost is on the scale of every other: of each pair of tori, one lies below a size
// limit and the other beyond it (the points measured, a ladder's rungs made from the full surface, and the surfaces
// measured at all). They kept 25 % and 71 % at 0.5 when the larger went unmeasured.
TEST_F(SceneOptimizer, GivesLikeObjectsLikeSharesWhateverTheirSize) {
    // A torus has half as many points as triangles.
    for (const size_t limit : {2 * Deviation::maxSamples, Ladder::remembered, Ladder::measuredTriangles}) {
        const size_t smaller = limit * 7 / 8, larger = limit * 9 / 8;
        Soup small = TorusSoup(smaller), large = TorusSoup(larger);
        // Makes sure that the tori really lie on either side of the limit, without which the
        // comparison would show nothing.
        ASSERT_LT(small.faces.size(), limit);
        ASSERT_GT(large.faces.size(), limit);
        // Otherwise both tori would lie in the same place.
        for (float3& point : large.points) point += x * 300;
        Prepare({small, large});
        for (const double ratio : {0.5, 0.1}) {
            SCOPED_TRACE(testing::Message() << smaller << " and " << larger << " at " << ratio);
            optimizer.SetMultiresolutionRatio(ratio);
            const auto nodes = optimizer.GetScene(CSceneOptimizer::SceneKind::Simplified)->GetNodes();
            const double smallShare = nodes[0].GetObject().GetFaceNbr() / double(small.faces.size());
            const double largeShare = nodes[1].GetObject().GetFaceNbr() / double(large.faces.size());
            EXPECT_NEAR(largeShare, smallShare, 0.05);
        }
    }
}

// Where the scene keeps fewer triangles than its objects have boxes, the large boards stay whole and the small ones
// give up all but a triangle, rather than every board keeping a sliver.
TEST_F(SceneOptimizer, SpendsFewTrianglesOnTheObjectsThatShowMost) {
    std::vector<Soup> boards;
    for (int i = 0; i < 17; ++i) {
        const float3 size = i < 2 ? float3{40, 20, 1} : float3{4, 2, 1};
        Soup board = Cube(1);
        board.uvws.clear();
        for (float3& point : board.points)
            point = float3{point.x * size.x + 50 * i, point.y * size.y, point.z * size.z};
        boards.push_back(board);
    }
    Prepare(boards);
    optimizer.SetMultiresolutionRatio(0.1);
    const auto nodes = optimizer.GetScene(CSceneOptimizer::SceneKind::Simplified)->GetNodes();
    size_t kept = 0;
    for (const C3DSceneNode& node : nodes) kept += node.GetObject().GetFaceNbr();
    // A ratio of 0.1 leaves about 20 of the 204 triangles, fewer than the 24 of two whole boards.
    // The bound comes to 47, which has room for those 24 and one triangle for each of the 15 small
    // boards.
    EXPECT_LE(kept, 1.1 * 17 * 12 * 0.1 + 8 + 17);
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(Area(nodes[i].GetObject()), 2 * (800 + 40 + 20), 1) << i;
}

TEST_F(SceneOptimizer, DoesNotSmearATextureAcrossAProtectedSeam) {
    Prepare({TorusSoup(20'000)}, OPTIMIZE_PROTECT_UVS);
    const CUVWChannel uvws = At(0.03).GetUVWChannel().value();
    double textureArea = 0;
    for (size_t i = 0; i < uvws.faces.size(); ++i) {
        // Lengths add up without regard to sign, so a triangle stretched across the seam, or
        // folded over others in the texture, raises the sum above the unit square that the torus
        // covers.
        textureArea += AreaVector({uvws.At(i, 0), uvws.At(i, 1), uvws.At(i, 2)}).Length();
    }
    EXPECT_NEAR(textureArea, 1, 0.01);
}

TEST_F(SceneOptimizer, KeepsABoxCrispWithTheCoordinatesOfEachSide) {
    for (const uint32_t protect : {0u, uint32_t{OPTIMIZE_PROTECT_UVS}}) {
        Prepare({Cube(16)}, protect);
        const C3DGeomObject cube = At(0.02);
        // 12 * 16 * 16 = 3072 triangles, of which 2 % are 61.
        EXPECT_NEAR(cube.GetFaceNbr(), 61, 3);
        EXPECT_NEAR(Area(cube), 6, 1e-4);
        EXPECT_EQ(FacetedShare(cube), 1);
        for (size_t i = 0; i < 3 * cube.GetFaceNbr(); ++i) {
            const Points points = PointsOf(cube, i / 3);
            // On each side the coordinates are position plus normal, so they can be worked out
            // from the simplified triangle itself, wherever its corners now are.
            const float3 expected = points[i % 3] + AreaVector(points).Normalized();
            ASSERT_TRUE(cube.GetUVWChannel()->At(i / 3, i % 3).Equals(expected, 1e-4f)) << i;
        }
    }
}

TEST_F(SceneOptimizer, ShadesACurveSmoothlyUnlessItsNormalsSayOtherwise) {
    const Soup bare = TorusSoup(20'000);
    Soup faceted = bare, upright = bare, careless = bare;
    for (size_t i = 0; i < bare.points.size(); i += 3) {
        const float3 normal = AreaVector({bare.points[i], bare.points[i + 1], bare.points[i + 2]}).Normalized();
        faceted.normals.insert(faceted.normals.end(), 3, normal);
        // i grows by 3, so it is odd for every other triangle, and the normals switch between x
        // and y with no regard to the surface.
        careless.normals.insert(careless.normals.end(), 3, i % 2 ? x : y);
    }
    for (const float3& point : bare.points) upright.normals.push_back((z + point / 500).Normalized());
    // Each on its own, so that none gives up triangles for another.
    const auto alone = [&](const Soup& soup) {
        Prepare({soup}, OPTIMIZE_PROTECT_NORMALS);
        return At(0.02);
    };

    EXPECT_LT(FacetedShare(alone(bare)), 0.01);
    EXPECT_EQ(FacetedShare(alone(faceted)), 1);
    EXPECT_NEAR(alone(faceted).GetFaceNbr(), 400, 8) << "facets are no seams";
    EXPECT_NEAR(alone(careless).GetFaceNbr(), 400, 8) << "not even with wrong normals";
    const C3DGeomObject object = alone(upright);
    for (size_t i = 0; i < object.GetFaceNbr(); ++i) {
        // The upright normals depend on position alone, so the right value is known at any point
        // that is kept.
        const float3 expected = (z + PointsOf(object, i)[0] / 500).Normalized();
        ASSERT_TRUE(object.GetPointNormalChannel()->At(i, 0).Equals(expected, 1e-5f));
    }
}

TEST_F(SceneOptimizer, HoldsTheBordersOfASheetAndOfItsMaterials) {
    Soup sheet;
    // Materials in 40 by 40 cells of area 1: the first ten columns have material 1 except for one
    // cell of material 2, which leaves 399, and the other thirty have material 0, which makes
    // 1200.
    sheet.AddGrid({}, x * 40, y * 40, 40, [](int i, int j) { return i == 5 && j == 5 ? 2 : i < 10; });
    Prepare({sheet});
    const auto material = [](uint32_t id, double area) { return testing::Pair(id, testing::DoubleNear(area, 1e-3)); };
    // The sheet has 3200 triangles, and 2 % of them are 64.
    EXPECT_LE(At(0.02).GetFaceNbr(), 64);
    EXPECT_THAT(AreaByMaterial(At(0.02)), ElementsAre(material(0, 1200), material(1, 399), material(2, 1)));
}

TEST_F(SceneOptimizer, ReducesAwkwardMeshesAndKeepsEveryMaterial) {
    std::mt19937 random;
    const auto anywhere = [&] { return float3{float(random() % 999), float(random() % 999), float(random() % 999)}; };
    std::map<std::string, Soup> soups;
    // A step along i changes the material by 1 and a step along j by 2, modulo 5, so no two cells
    // that share an edge have the same one and every grid line is a border between materials.
    soups["chequered"].AddGrid({}, x * 40, y * 40, 40, [](int i, int j) { return (i + 2 * j) % 5; });
    soups["miswound"] = TorusSoup(5000);
    for (size_t i = 0; i < 15'000; i += 3) {
        // Swapping two corners turns the triangle over, so about half of the torus faces inwards
        // and neighbours disagree.
        if (random() % 2) std::swap(soups["miswound"].points[i], soups["miswound"].points[i + 1]);
    }
    for (uint32_t i = 0; i < 2000; ++i) {
        soups["foliage"].AddGrid(anywhere(), anywhere() / 99, anywhere() / 99, 1, [&](int, int) { return i % 3; });
        const auto rim = [](uint32_t k) {
            const double angle = k % 2000 * std::numbers::pi / 1000;
            return float3::From(math::double3{std::cos(angle), std::sin(angle), 0} * 100);
        };
        // rim(2000) wraps round to rim(0) and closes the circle, so 2000 thin triangles meet in
        // the apex.
        soups["cone"].Add({z * 50, rim(i), rim(i + 1)});
    }

    for (const auto& [name, soup] : soups) {
        Prepare({soup});
        const C3DGeomObject full = At(1);
        for (const double ratio : {0.6, 0.1, 0.0}) {
            SCOPED_TRACE(name + " at " + std::to_string(ratio));
            const C3DGeomObject object = At(ratio);
            // The 12 extra triangles matter at ratio 0, where the relative part of the tolerance
            // vanishes but each material must still keep something.
            EXPECT_NEAR(object.GetFaceNbr(), ratio * full.GetFaceNbr(), 0.1 * ratio * full.GetFaceNbr() + 12);
            auto areas = AreaByMaterial(object);
            // The lookup adds a zero for a missing material, so its loss fails the expectation
            // instead of throwing.
            for (const auto& [id, area] : AreaByMaterial(full)) EXPECT_GT(areas[id], 0) << id;
        }
    }
}

TEST_F(SceneOptimizer, SurvivesBrokenTriangles) {
    const float nan = std::nanf(""), huge = std::numeric_limits<float>::max();
    Soup broken;
    for (const Points& triangle : {Points{x, x, x},
                                   {x, x, y},
                                   {x, x * 2, x * 3},
                                   {x * nan, y, z},
                                   {x * huge, -x * huge, z},
                                   {x * huge * 2, y, z}}) {
        // Alternates materials 0 and 1, three triangles each, in the order point, doubled corner,
        // straight line, not a number, overflowing lengths, infinite.
        broken.Add(triangle, broken.faces.size() % 2);
    }
    Soup mixed = broken;
    mixed.AddGrid({}, x, y, 10);
    // Eight triangles share the one edge from -z to -2z, like the pages of a book, where a clean
    // surface has at most two.
    for (float page = 1; page < 9; ++page) mixed.Add({-z, -z * 2, x + y * page}, 0);
    // Has to follow the last Add(), so that there is a normal and a texture coordinate for each
    // point.
    mixed.normals.assign(mixed.points.size(), z * nan);
    mixed.uvws = mixed.normals;

    for (const uint32_t protect : {0u, uint32_t{OPTIMIZE_PROTECT_UVS} | OPTIMIZE_PROTECT_NORMALS}) {
        Prepare({broken, mixed}, protect);
        EXPECT_EQ(At(1, 0).GetFaceNbr(), 6);
        for (const double ratio : {0.9, 0.5, 0.0}) {
            EXPECT_EQ(AreaByMaterial(At(ratio, 0)).size(), 2);
            EXPECT_EQ(AreaByMaterial(At(ratio, 1)).size(), 3);
        }
        // Area() looks at the default material alone, which is the unit grid, so the pages and the
        // broken triangles do not count.
        EXPECT_NEAR(Area(At(0.5, 1)), 1, 1e-4);
    }
}

TEST_F(SceneOptimizer, PreparesNothingOnceStopped) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(Prepare({TorusSoup(800)}, 0, stop.get_token()));
    optimizer.SetMultiresolutionRatio(0.5);
    // Asks for the scene directly, because At() would follow the null pointer.
    EXPECT_EQ(optimizer.GetScene(CSceneOptimizer::SceneKind::Simplified), nullptr);
}

}  // namespace
}  // namespace mootools
