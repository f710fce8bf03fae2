/*
 * Finds the planes of loops, tests whether faces are flat and points are inside, and splits bent
 * faces into triangles. `FaceShape` gathers the corners of a face, outline first and then the
 * holes, in one list that the flatness test and the triangulation share. `SplitIntoTriangles`
 * turns each triangle into a face of its own with the material, layer and texture of the whole,
 * and then erases the whole.
 */
#include "platform/sketchup/model/Polygons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <boost/range/adaptor/reversed.hpp>

#include "platform/sketchup/model/Welder.h"

namespace skp {
namespace {

/// Leaves room for what welding does to the corners of a flat face.
constexpr double flatness = 5 * Welder::tolerance;

/// In a loop thinner than this share of its length, rounding decides where the normal points.
constexpr double thinnest = 1e-9;

bool LieIn(std::span<const double3> points, const Plane& plane) {
    return std::ranges::all_of(
        points, [&](const double3& point) { return std::abs(plane.normal.Dot(point) + plane.offset) <= flatness; });
}

/// Gives a triangle's side the texture coordinates that the side of the whole face had at its corners.
Side CarrySide(Geometry& geometry, const Face& whole, const Side& side, const std::array<double3, 3>& corners,
               const double3& normal) {
    const Texture* texture = geometry.TextureOf(side);
    // Without a texture there are no coordinates to carry, and the material is enough.
    if (!texture) return {side.material};

    const TextureMapping mapping = geometry.MappingOf(whole, side);
    std::array<Pin, 3> pins;
    std::ranges::transform(corners, pins.begin(), [&](const double3& corner) {
        const double3 stq = mapping.At(corner);
        // The mapping is homogeneous, which allows for perspective: (2, 4, 2) stands for the point
        // (1, 2).
        return Pin{corner, {stq.x / stq.z, stq.y / stq.z}};
    });
    const auto placement = FitPlacement(pins, normal, texture->tile, corners);
    return {side.material, placement ? geometry.placements.Add(*placement) : none};
}

void AddTriangle(Geometry& geometry, const Face& whole, const std::array<Index, 3>& vertices) {
    const std::array corners{geometry.vertices[vertices[0]], geometry.vertices[vertices[1]],
                             geometry.vertices[vertices[2]]};
    const auto plane = PlaneOf(corners);
    // A sliver without a reliable normal adds no face.
    if (!plane || !LieIn(corners, *plane)) return;

    // Built anew if it was reset, as after vertices have moved.
    Welder& welder = geometry.welder.Get([&] { return Welder(geometry); });
    std::array<DirectedEdge, 3> loop;
    for (size_t k = 0; k < 3; ++k) {
        const Index next = NextIndex(geometry.edges);
        loop[k] = welder.EdgeBetween(geometry, vertices[k], vertices[(k + 1) % 3]);
        // Only an edge that was just made has this index. Splitting a square with the edges 0 to 3
        // makes the diagonal 4, which is softened so that the two halves look like one surface.
        // The outline keeps its own flags, and so does the diagonal when the second triangle finds
        // it again.
        if (loop[k].edge != next) continue;
        geometry.edges.back().flags = {.soft = true, .smooth = true};
        geometry.edges.back().layer = whole.layer;
    }

    Face triangle = whole;
    triangle.plane = *plane;
    triangle.front = CarrySide(geometry, whole, whole.front, corners, plane->normal);
    triangle.back = CarrySide(geometry, whole, whole.back, corners, plane->normal);
    geometry.AddFace(triangle);
    // Is told no face, so it has to follow directly on `AddFace`.
    geometry.AddLoop(loop);
}

}  // namespace

double3 AreaVector(std::span<const double3> loop) {
    double3 sum;
    // Twice the area, along the normal. The unit square gives 1 for each of its two triangles, so
    // (0, 0, 2). Triangles outside a concave loop count negative and cancel out. Measuring from
    // the first corner keeps precision far from the origin, and fewer than three corners give
    // zero.
    for (size_t k = 2; k < loop.size(); ++k) sum += (loop[k - 1] - loop[0]).Cross(loop[k] - loop[0]);
    return sum;
}

std::optional<Plane> PlaneOf(std::span<const double3> loop) {
    double lengthSq = 0;
    for (const double3& corner : loop) lengthSq = std::max(lengthSq, (corner - loop[0]).LengthSq());

    const double3 area = AreaVector(loop);
    // `isnormal` turns down zero, infinity and NaN. The other test is relative: a strip 100 long
    // and w wide has 200w against 1e-9 times about 10000, so it fails below a width of about 5e-8.
    if (!std::isnormal(area.LengthSq()) || area.Length() <= thinnest * lengthSq) return {};
    return PlaneThrough(loop, area.Normalized());
}

Plane PlaneThrough(std::span<const double3> points, const double3& normal) {
    double sum = 0;
    // Averages the distances from the first point, which are small and lose little to rounding.
    // Heights of 5, 5, 5 and 5.4 add up to 0.4, and the plane lies at 5.1. There must be at least
    // one point.
    for (const double3& point : points) sum += normal.Dot(point - points[0]);
    return {normal, -normal.Dot(points[0]) - sum / static_cast<double>(points.size())};
}

bool Encloses(std::span<const double3> loop, const double3& normal, const double3& point) {
    const FaceFrame frame(normal);
    bool inside = false;
    double2 from = frame.Project(loop.back() - point);
    for (const double3& corner : loop) {
        const double2 to = frame.Project(corner - point);
        // Counts the sides that cross the ray from the point along positive x; an odd number means
        // inside. A side from (1, -1) to (1, 1) has the cross product 2 and goes up, so it counts.
        // Zero is taken as below, so a corner on the ray is not counted twice.
        if ((from.y > 0) != (to.y > 0) && (from.Cross(to) > 0) == (to.y > 0)) inside = !inside;
        from = to;
    }
    return inside;
}

void FaceShape::Load(const Geometry& geometry, const Face& face) {
    corners.clear();
    holeStarts.clear();
    for (const Loop& loop : geometry.LoopsOf(face)) {
        // The outline comes first and gets no entry. An outline of 4 corners and a hole of 3 give
        // the one start 4.
        if (!corners.empty()) holeStarts.push_back(static_cast<uint32_t>(corners.size()));
        for (const EdgeUse& use : geometry.UsesOf(loop)) corners.push_back(geometry.vertices[geometry.StartOf(use)]);
    }
}

bool FaceShape::Fits(const Plane& plane) const {
    // A tiny hole can stand on edge without leaving the tolerance of the plane.
    size_t end = corners.size();
    for (const uint32_t start : boost::adaptors::reverse(holeStarts)) {
        // A hole runs the other way round than the outline, so its normal must point within 60
        // degrees of the opposite direction. Going backwards, each hole ends where the one before
        // it in this loop began.
        if (AreaVector(Corners().subspan(start, end - start)).Normalized().Dot(plane.normal) > -0.5) return false;
        end = start;
    }
    return LieIn(corners, plane);
}

std::span<const math::Triangle> FaceShape::Triangulate() {
    triangles.clear();
    math::Triangulate(corners, holeStarts, triangles);
    // The result points into this object and holds only until the next call.
    return triangles;
}

void SplitIntoTriangles(Geometry& geometry, Index face) {
    // A copy, because adding triangles can move the faces in memory.
    const Face whole = geometry.faces[face];
    FaceShape shape;
    shape.Load(geometry, whole);
    // Relies on the uses of the face coming in the same order in which `Load` gathered the
    // corners.
    const auto vertex = [&](uint32_t corner) { return geometry.StartOf(geometry.UsesOf(whole)[corner]); };
    for (const auto& [a, b, c] : shape.Triangulate()) AddTriangle(geometry, whole, {vertex(a), vertex(b), vertex(c)});
    // Comes last, since the triangles read the corners and texture mapping of the whole until
    // then.
    geometry.EraseFace(face);
}

}  // namespace skp
