#include <gmock/gmock.h>

#include "platform/math/AABB.h"
#include "platform/math/Polygon.h"

using namespace math;

TEST(AABB, EnclosesFinitePointsAndFollowsATransformation) {
    float4x4 quarterTurnAndLift{{{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 10}, {0, 0, 0, 1}}}};
    AABB box;
    box.Enclose({AABB::infinity, 0, 0});
    box.TransformAsAABB(quarterTurnAndLift);
    EXPECT_TRUE(box.IsEmpty());

    box.Enclose({1, 5, 0});
    box.Enclose({2, 3, 4});
    box.TransformAsAABB(quarterTurnAndLift);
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
        EXPECT_GT(side.NormalCCW().Dot(double3::From(side.corners[0] - box.CenterPoint())), 0);
    }
    const std::vector<std::pair<int, int>> edges{{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                                 {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};
    EXPECT_EQ(solid.EdgeIndices(), edges);
}

TEST(Polygon, FindsItsPlaneFromAReflexOrStraightCornerToo) {
    const Polygon dart{{{0, 0, 7}, {10, 5, 7}, {20, 0, 7}, {10, 20, 7}}};
    const Polygon straightStart{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}}};
    EXPECT_EQ(dart.NormalCCW(), (double3{0, 0, 1}));
    EXPECT_TRUE(straightStart.IsPlanar(1e-9));
    EXPECT_FALSE((Polygon{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0.001f}, {0, 1, 0}}}).IsPlanar(1e-9));
    EXPECT_FALSE((Polygon{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}).IsPlanar(1e-9));
}
