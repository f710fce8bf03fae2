/*
 * Triangulates polygons with and without holes and checks the triangles by area, winding and
 * random sample points. Shapes are written as 2D loops, the outline first and then the holes; a
 * Placement moves them into space before Triangulate sees them. The resulting indices are applied
 * to the 2D loops again, so the checks do not depend on the placement. Other tests cover very
 * large polygons, slightly faulty holes and broken loops, where valid indices and a bounded number
 * of triangles are enough.
 */
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include <gmock/gmock.h>

#include "platform/math/Triangulate.h"

namespace math {
namespace {

using Loop = std::vector<double2>;
using Loops = std::vector<Loop>;
using Placement = std::function<double3(const double2&)>;

double3 Flat(const double2& p) {
    return {p.x, p.y, 0};
}

// The vectors (2, 1, 2) / 3 and (-2, 2, 1) / 3 have length 1 and are perpendicular, so the shape
// is tilted without being distorted.
double3 Askew(const double2& p) {
    return double3{2, 1, 2} * (p.x / 3) + double3{-2, 2, 1} * (p.y / 3);
}

std::vector<Triangle> Triangulated(const Loops& loops, const Placement& place = Flat) {
    std::vector<double3> corners;
    std::vector<uint32_t> holeStarts;
    for (const Loop& loop : loops) {
        // Records the index of the first corner of each loop after the outline. An outline of 4
        // corners and a hole of 3 give the single start 4.
        if (!corners.empty()) holeStarts.push_back(static_cast<uint32_t>(corners.size()));
        for (const double2& point : loop) corners.push_back(place(point));
    }
    std::vector<Triangle> triangles;
    Triangulate(corners, holeStarts, triangles);
    return triangles;
}

// The sign gives the direction: positive for a counterclockwise loop, negative for a clockwise
// one.
double Area(const Loop& loop) {
    double area = 0;
    for (size_t i = 0; i < loop.size(); ++i) area += loop[i].Cross(loop[(i + 1) % loop.size()]) / 2;
    return area;
}

bool Contains(const Loop& loop, const double2& p) {
    bool inside = false;
    for (size_t i = 0; i < loop.size(); ++i) {
        const double2 a = loop[i], b = loop[(i + 1) % loop.size()];
        // Counts the edges to the right of the point; an odd number means inside. An end exactly
        // at the height of the point counts as below it, so a shared corner is not counted twice.
        // A level edge fails the first test, which keeps the division away from zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
    }
    return inside;
}

Loops Shapes(const Loops& loops, const std::vector<Triangle>& triangles) {
    Loop all;
    for (const Loop& loop : loops) all.insert(all.end(), loop.begin(), loop.end());
    Loops shapes;
    // The indices count through the loops in the order in which Triangulated joined them. The
    // checked access makes an index out of range fail the test.
    for (const auto& [a, b, c] : triangles) shapes.push_back({all.at(a), all.at(b), all.at(c)});
    return shapes;
}

/// The areas agree, every triangle winds as the outline does, and random points are covered once or not at all.
void ExpectExactCover(const Loops& loops, const Placement& place) {
    const Loops triangles = Shapes(loops, Triangulated(loops, place));
    const double winding = Area(loops[0]) > 0 ? 1 : -1;
    // The outline is added twice because the loop below subtracts it once along with the holes.
    // For the triangle of area 450 with a hole of 25 that is 900 - 450 - 25 = 425.
    double expected = 2 * std::abs(Area(loops[0])), area = 0;
    for (const Loop& loop : loops) expected -= std::abs(Area(loop));
    for (const Loop& triangle : triangles) {
        // Strictly positive, so triangles without area are refused as well as flipped ones.
        ASSERT_GT(winding * Area(triangle), 0);
        area += winding * Area(triangle);
    }
    ASSERT_NEAR(area, expected, 1e-9 * expected);

    std::mt19937 random;
    // Reaches past the shapes, which lie between 0 and 30, so that points outside the outline are
    // tried too.
    std::uniform_real_distribution<double> coordinate(-1, 31);
    for (int i = 0; i < 100; ++i) {
        // The point is drawn once, when the function is bound, so both counts below look at the
        // same point.
        const auto contains =
            std::bind(Contains, std::placeholders::_1, double2{coordinate(random), coordinate(random)});
        // A point in the outline alone is in one loop and must be covered once. In a hole it is in
        // two loops, and 2 % 2 = 0 triangles may cover it.
        ASSERT_EQ(std::ranges::count_if(triangles, contains), std::ranges::count_if(loops, contains) % 2);
    }
}

Loop Box(double x, double y, double size) {
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

// Angles rise evenly and only the radius varies, between innerRadius and 15, so the loop cannot
// cross itself. With an inner radius of 15 it is a regular polygon. The generator starts from its
// default seed, so the same arguments give the same star.
Loop Star(int count, double innerRadius) {
    std::mt19937 random;
    Loop loop;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count;
        const double radius = innerRadius + (15 - innerRadius) * std::generate_canonical<double, 53>(random);
        loop.push_back({15 + radius * std::cos(angle), 15 + radius * std::sin(angle)});
    }
    return loop;
}

// Runs clockwise, unlike Box and Star, and has 4 * teeth + 2 corners. The teeth stand on a strip
// of height 1.
Loop Comb(int teeth) {
    Loop loop{{30, 0}, {0, 0}};
    for (int i = 0; i < teeth; ++i) {
        const double left = 30.0 * i / teeth, middle = 30 * (i + 0.5) / teeth, right = 30.0 * (i + 1) / teeth;
        loop.insert(loop.end(), {{left, 30}, {middle, 30}, {middle, 1}, {right, 1}});
    }
    return loop;
}

/// Holes on a grid, so that they share corners and edges with each other and with the outline.
Loops Perforated(unsigned seed) {
    std::mt19937 random(seed);
    Loops loops{Box(0, 0, 30)};
    for (double x = 0; x < 30; x += 3) {
        for (double y = 0; y < 30; y += 3) {
            const Loops choices{Box(x, y, 3),
                                Box(x + 1, y + 1, 1),
                                {{x, y}, {x, y + 3}, {x + 3, y + 1}},
                                {{x + 1, y}, {x + 3, y + 2}, {x + 2, y + 3}, {x, y + 1}}};
            // Two of the six outcomes leave the cell solid. Each choice stays within its 3 by 3
            // cell, so holes may touch but never overlap, as the area sum requires.
            if (const size_t choice = random() % 6; choice < choices.size()) loops.push_back(choices[choice]);
        }
    }
    return loops;
}

TEST(Triangulate, AppendsTheFanOfAConvexPolygon) {
    for (const uint32_t count : {3, 4, 5, 10'000}) {
        std::vector<double3> corners;
        for (const double2& point : Star(count, 15)) corners.push_back(Askew(point));
        // The triangle that is already in the list must survive, which shows that results are
        // appended.
        std::vector<Triangle> triangles{{7, 7, 7}}, expected = triangles;
        for (uint32_t k = 1; k + 1 < count; ++k) expected.push_back({0, k, k + 1});

        Triangulate(corners, {}, triangles);
        EXPECT_EQ(triangles, expected) << count;
    }
}

TEST(Triangulate, CoversExactlyThePolygonWhereverItLies) {
    std::vector<std::pair<std::string, Loops>> polygons{
        {"dart", {{{0, 0}, {10, 5}, {20, 0}, {10, 20}}}},
        {"U", {{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}}},
        {"straight corners", {{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 15}, {30, 30}, {15, 15}, {5, 5}}}},
        {"repeated corners", {{{0, 0}, {0, 0}, {30, 0}, {30, 30}, {30, 30}, {15, 5}, {0, 30}, {0, 0}}}},
        {"spike", {{{0, 0}, {20, 0}, {20, 10}, {30, 10}, {20, 10}, {20, 20}, {0, 20}}}},
        {"keyhole", {{{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}, {9, 9}, {9, 20}, {20, 20}, {20, 9}, {9, 9}}}},
        {"hole in a triangle", {{{0, 0}, {30, 0}, {0, 30}}, Box(2, 2, 5)}},
        {"star", {Star(500, 3), Box(14, 14, 2)}},
        {"comb", {Comb(100)}},
    };
    for (unsigned seed = 0; seed < 10; ++seed) polygons.emplace_back("holes " + std::to_string(seed), Perforated(seed));
    // Products of two coordinates leave the range of a double at these scales: 1e-400 becomes zero
    // and 1e400 infinite. Far from the origin, rounding blurs the corners instead.
    const std::pair<const char*, Placement> placements[] = {
        {"flat", Flat},
        {"upright",
         [](const double2& p) {
             return double3{5, p.y, p.x};
         }},
        {"askew", Askew},
        {"tiny", [](const double2& p) { return Askew(p) * 1e-200; }},
        {"huge", [](const double2& p) { return Askew(p) * 1e200; }},
        {"far away",
         [](const double2& p) {
             return Askew(p) + double3{1e8, -3e8, 2e7};
         }},
    };

    for (auto& [name, loops] : polygons) {
        for (const auto& [where, place] : placements) {
            SCOPED_TRACE(name + ", " + where);
            ExpectExactCover(loops, place);
            // Reverses the outline but not the holes, so both relative directions are tried. The
            // loop stays reversed for the next placement, which again runs both ways.
            std::ranges::reverse(loops[0]);
            ExpectExactCover(loops, place);
        }
    }
}

TEST(Triangulate, UsesEveryCornerOfALargePolygon) {
    // A simple polygon with n corners splits into n - 2 triangles. The comb has 100,002 corners,
    // so the running time matters here as well.
    for (const Loop& loop : {Star(100'000, 3), Comb(25'000)}) EXPECT_EQ(Triangulated({loop}).size(), loop.size() - 2);
}

TEST(Triangulate, ProjectsABentPolygonAlongItsMeanNormal) {
    // Its first three corners lie in an almost upright plane.
    const Loop loop{{0, 0}, {1, 0}, {2, 0.01}, {30, 0}, {30, 30}, {15, 5}, {0, 30}};
    // Raises the corner (1, 0) by 0.02. The first three corners then have a normal near (0, 0.04,
    // 0.01), mostly along y, while the polygon as a whole still faces z. Projecting along that
    // first normal would squash the shape.
    ExpectExactCover({loop}, [](const double2& p) { return double3{p.x, p.y, p.x == 1 ? 0.02 : 0}; });
}

TEST(Triangulate, ToleratesAHoleThatPokesOutOfTheOutline) {
    // Each tip sticks out of another side of the box by 1e-5.
    for (const double2& tip : Loop{{-1e-5, 15}, {30 + 1e-5, 15}, {15, -1e-5}, {15, 30 + 1e-5}}) {
        const Loops loops{Box(0, 0, 30), {tip, {12, 12}, {18, 18}}};
        double area = 0;
        for (const Loop& triangle : Shapes(loops, Triangulated(loops))) area += std::abs(Area(triangle));
        // The hole has an area of 45. Absolute areas are summed, so flipped slivers at the tip are
        // allowed, within the tolerance.
        EXPECT_NEAR(area, 900 - 45, 0.01);
    }
}

TEST(Triangulate, GivesValidIndicesForBrokenLoops) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    Loops broken{{{0, 0}, {9, 9}, {9, 0}, {0, 5}},
                 {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}},
                 Loop(6, {1, 1}),
                 {{0, 0}, {9, 0}, {std::nan(""), 1}, {9, 9}, {0, 9}},
                 {{0, 0}, {9, 0}, {infinity, 1}, {9, 9}, {0, 9}}};
    std::mt19937 random;
    for (int i = 0; i < 500; ++i) {
        Loop& tangle = broken.emplace_back(i == 0 ? 10'000 : 5 + i % 30);
        // A grid of 5 gives many repeated and straight corners; a grid of 1000 gives mostly proper
        // crossings.
        const unsigned grid = i % 2 ? 5 : 1000;
        for (double2& point : tangle) point = {double(random() % grid), double(random() % grid)};
    }

    for (const Loop& loop : broken) {
        // Each loop is tried as an outline and as a hole, which may reach far out of its box.
        for (const Loops& loops : {Loops{loop}, Loops{Box(-1, -1, 20), loop}}) {
            // The area means nothing for these loops. Shapes checks the indices, and the limit
            // catches output that grows out of proportion.
            EXPECT_LE(Shapes(loops, Triangulated(loops)).size(), 10 * loop.size());
        }
    }
    // An outline of four corners still gives 4 - 2 triangles when it crosses itself, and one of
    // two corners gives none.
    EXPECT_THAT(Triangulated({broken[0]}), testing::SizeIs(2));
    EXPECT_THAT(Triangulated({{{0, 0}, {1, 1}}}), testing::IsEmpty());
}

}  // namespace
}  // namespace math
