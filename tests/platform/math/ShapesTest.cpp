/*
 * Checks boxes and polygons on small shapes whose results can be worked out by hand. The box tests
 * follow a transformation and the conversion to a polyhedron; the polygon tests cover the normal,
 * planarity and self-crossing. Flat lifts 2D corners into one of two planes and Ring makes large
 * outlines, both for the crossing tests. A last test compares CrossesItself with a plain check of
 * each pair of edges on random polygons.
 */
#include <numbers>
#include <random>

#include <gmock/gmock.h>

#include "platform/math/AABB.h"
#include "platform/math/Polygon.h"

using namespace math;

TEST(AABB, EnclosesFinitePointsAndFollowsATransformation) {
    // Maps (x, y, z) to (-y, x, z + 10).
    float4x4 quarterTurnAndLift{{{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 10}, {0, 0, 0, 1}}}};
    AABB box;
    // A point that is not finite must leave the box empty, and transforming an empty box must not
    // give it an extent.
    box.Enclose({AABB::infinity, 0, 0});
    box.TransformAsAABB(quarterTurnAndLift);
    EXPECT_TRUE(box.IsEmpty());

    box.Enclose({1, 5, 0});
    box.Enclose({2, 3, 4});
    box.TransformAsAABB(quarterTurnAndLift);
    // The box from (1, 3, 0) to (2, 5, 4) has y from 3 to 5, which becomes x from -5 to -3.
    // Minimum and maximum trade places, so the corners cannot just be transformed one by one and
    // kept in their roles.
    EXPECT_EQ(box.minPoint, (float3{-5, 1, 10}));
    EXPECT_EQ(box.maxPoint, (float3{-3, 2, 14}));
}

TEST(AABB, ItsPolyhedronHasOutwardFacesAndTwelveEdges) {
    const AABB box{{0, 0, 0}, {10, 20, 30}};
    const Polyhedron solid = box.ToPolyhedron();
    for (const auto& face : solid.faces) {
        Polygon side;
        for (const int corner : face) side.corners.push_back(solid.vertices[corner]);
        EXPECT_TRUE(side.IsPlanar(0));
        // The vector from the centre to a corner of a face points out of the box, so a positive
        // product means that the normal does too.
        EXPECT_GT(side.NormalCCW().Dot(double3::From(side.corners[0] - box.CenterPoint())), 0);
    }
    // Vertices are joined when their numbers differ in a single bit, as 1 and 5 do. An edge
    // belongs to two faces but is listed once, smaller number first, in sorted order.
    const std::vector<std::pair<int, int>> edges{{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                                 {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};
    EXPECT_EQ(solid.EdgeIndices(), edges);
}

TEST(Polygon, FindsItsPlaneFromAReflexOrStraightCornerToo) {
    // The first three corners of the dart turn clockwise although the whole outline runs the other
    // way, so a normal taken from them alone would point down. In straightStart they lie on one
    // line and give no normal at all.
    const Polygon dart{{{0, 0, 7}, {10, 5, 7}, {20, 0, 7}, {10, 20, 7}}};
    const Polygon straightStart{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}}};
    EXPECT_EQ(dart.NormalCCW(), (double3{0, 0, 1}));
    EXPECT_TRUE(straightStart.IsPlanar(1e-9));
    EXPECT_FALSE((Polygon{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0.001f}, {0, 1, 0}}}).IsPlanar(1e-9));
    // Corners on a single line define no plane, so the answer is no even though no corner strays.
    EXPECT_FALSE((Polygon{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}).IsPlanar(1e-9));
}

// The upright variant stands in the plane y = 3, where dropping z would flatten it to a line.
Polygon Flat(const std::vector<float2>& corners, bool upright = false) {
    Polygon polygon;
    for (const float2& p : corners) polygon.corners.push_back(upright ? float3{p.x, 3, p.y} : float3{p.x, p.y, 3});
    return polygon;
}

/// A regular polygon, with the corners of each pair in `swaps` trading places.
std::vector<float2> Ring(int count, const std::vector<std::pair<int, int>>& swaps = {}) {
    std::vector<float2> corners;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count;
        corners.push_back({static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))});
    }
    // A swap keeps the corners but changes the edges between them, which makes the ring cross
    // itself.
    for (const auto& [a, b] : swaps) std::swap(corners[a], corners[b]);
    return corners;
}

TEST(Polygon, FindsEdgesThatCrossButNotThoseThatTouch) {
    std::vector<float2> comb{{0, 0}, {40, 0}, {40, 2}};
    // Adds the teeth from right to left, each as a valley at height 1 and a tip at height 2.
    for (int tooth = 19; tooth >= 0; --tooth) comb.insert(comb.end(), {{2.f * tooth + 1, 1}, {2.f * tooth, 2}});
    std::vector<float2> crossedComb = comb;
    // Corner 10 is the tip at x = 32. Pulled down to -1, both of its edges cut the spine at y = 0.
    crossedComb[10].y = -1;

    const struct {
        const char* name;
        std::vector<float2> corners;
        bool crosses;
    } cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false},
        {"dart", {{0, 0}, {10, 5}, {20, 0}, {10, 20}}, false},
        {"bow tie", {{0, 0}, {2, 0}, {0, 2}, {1, 2}}, true},
        {"pentagram", {{0, 1}, {0.59f, -0.81f}, {-0.95f, 0.31f}, {0.95f, 0.31f}, {-0.59f, -0.81f}}, true},
        {"repeated and straight corners", {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, false},
        {"lobes that touch in a corner", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}, false},
        {"hole joined by a seam",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}},
         false},
        {"ring", Ring(1000), false},
        {"ring with two corners swapped", Ring(1000, {{400, 401}}), true},
        {"ring with a corner moved far across", Ring(1000, {{0, 500}}), true},
        {"comb", comb, false},
        {"comb with a tooth that crosses the spine", crossedComb, true},
    };
    for (const auto& [name, corners, crosses] : cases) {
        EXPECT_EQ(Flat(corners).CrossesItself(), crosses) << name;
        EXPECT_EQ(Flat(corners, true).CrossesItself(), crosses) << name << ", upright";
    }
}

TEST(Polygon, FindsCrossingsAsTestingEveryPairOfEdgesDoes) {
    // Corners on a coarse grid give many straight, overlapping and touching edges.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 6);
    int crossing = 0;
    for (int round = 0; round < 2000; ++round) {
        // Between 13 and 32 corners.
        std::vector<float2> corners(13 + round % 20);
        for (float2& p : corners) p = {static_cast<float>(coordinate(random)), static_cast<float>(coordinate(random))};
        // The middle (3.3, 3.1) is no grid point, so each corner has a defined angle around it.
        if (round % 2 == 0) {
            // Sorted around their middle, most of them do not cross.
            std::ranges::sort(corners, {}, [](const float2& p) { return std::atan2(p.y - 3.1, p.x - 3.3); });
        }
        bool expected = false;
        // Small whole numbers keep this product exact, so 0 really means that the three points are
        // in line.
        const auto side = [](float2 a, float2 b, float2 c) {
            const float turn = (b - a).Cross(c - a);
            return (turn > 0) - (turn < 0);
        };
        const size_t n = corners.size();
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                const float2 a = corners[i], b = corners[(i + 1) % n], c = corners[j], d = corners[(j + 1) % n];
                // Edges cross only if each has its ends strictly on both sides of the other.
                // Touching, overlapping and neighbouring edges yield a 0 and do not count.
                expected |= side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
            }
        }
        crossing += expected;
        ASSERT_EQ(Flat(corners).CrossesItself(), expected) << round;
    }
    // Both answers must occur often among the 2000 rounds, or the comparison would prove little.
    EXPECT_GT(crossing, 200);
    EXPECT_LT(crossing, 1800);
}
