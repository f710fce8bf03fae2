#include "platform/sketchup/model/VertexNormals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace skp {
namespace {

/// An edge with more faces than this shades as a hard one: pairing them is quadratic, and would be a guess anyway.
constexpr Index mostFacesOnSmoothEdge = 8;

/// Faces whose normals have a dot product below this lie back to back, and averaging would cancel them out.
constexpr double backToBack = -0.999;

/// Disjoint sets of corners, in which a parent never comes after its child.
class Fans {
public:
    explicit Fans(size_t corners) : parents(MakePool<Index>(corners)) { std::iota(parents.begin(), parents.end(), 0); }

    void Join(Index a, Index b) {
        a = Root(a);
        b = Root(b);
        parents[std::max(a, b)] = std::min(a, b);
    }

    /// For each corner the number of its set, counted from 0.
    std::vector<Index> Number() && {
        Index count = 0;
        for (Index i = 0; i < parents.size(); ++i) parents[i] = parents[i] == i ? count++ : parents[parents[i]];
        return std::move(parents);
    }

private:
    Index Root(Index corner) {
        while (parents[corner] != corner) corner = parents[corner] = parents[parents[corner]];
        return corner;
    }

    std::vector<Index> parents;
};

const double3& FaceNormal(const Geometry& geometry, Index use) {
    return geometry.faces[geometry.uses[use].face].plane.normal;
}

/// The use by the face that continues this one's surface: it runs the other way, and of those it bends least.
Index Continuation(const Geometry& geometry, const Edge& edge, Index use) {
    Index best = none;
    double bestAgreement = backToBack;
    geometry.ForEachUse(edge, [&](Index other) {
        if (geometry.uses[other].reversed == geometry.uses[use].reversed) return;
        const double agreement = FaceNormal(geometry, use).Dot(FaceNormal(geometry, other));
        if (agreement <= bestAgreement) return;
        best = other;
        bestAgreement = agreement;
    });
    return best;
}

bool ShadesSmoothly(const Edge& edge) {
    return edge.flags.smooth && edge.useCount >= 2 && edge.useCount <= mostFacesOnSmoothEdge;
}

std::vector<Index> FindFans(const Geometry& geometry) {
    Fans fans(geometry.uses.size());
    for (const Edge& edge : geometry.edges) {
        if (!ShadesSmoothly(edge)) continue;
        geometry.ForEachUse(edge, [&](Index use) {
            const Index other = Continuation(geometry, edge, use);
            if (other == none) return;
            fans.Join(use, geometry.NextUse(other));
            if (edge.useCount > 2) fans.Join(other, geometry.NextUse(use));  // Of more faces, it may choose another.
        });
    }
    return std::move(fans).Number();
}

/// From 0 to 2 pi.
double InteriorAngle(const double3& in, const double3& out, const double3& normal) {
    return std::numbers::pi - std::atan2(in.Cross(out).Dot(normal), in.Dot(out));
}

}  // namespace

VertexNormals::VertexNormals(const Geometry& geometry) {
    if (std::ranges::none_of(geometry.edges, ShadesSmoothly)) return;
    fans = FindFans(geometry);
    normals = MakePool<double3>(std::ranges::max(fans) + 1);

    // Weighted by angle, a normal does not depend on how the surface round it is cut into faces.
    const auto along = [&](const EdgeUse& use) {
        return geometry.vertices[geometry.EndOf(use)] - geometry.vertices[geometry.StartOf(use)];
    };
    for (const Loop& loop : geometry.loops) {
        const double3& normal = FaceNormal(geometry, loop.firstUse);
        double3 in = along(geometry.UsesOf(loop).back());
        for (const EdgeUse& use : geometry.UsesOf(loop)) {
            const double3 out = along(use);
            normals[fans[geometry.IndexOf(use)]] += normal * InteriorAngle(in, out, normal);
            in = out;
        }
    }
    for (double3& normal : normals) normal = normal.Normalized();
}

double3 VertexNormals::At(const Geometry& geometry, Index use) const {
    const bool averaged = !fans.empty() && normals[fans[use]].LengthSq() > 0.5;
    return averaged ? normals[fans[use]] : FaceNormal(geometry, use);
}

}  // namespace skp
