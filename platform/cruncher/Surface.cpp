#include "platform/cruncher/Surface.h"

#include <tuple>
#include <unordered_set>

#include "platform/cruncher/Borders.h"

namespace mootools {
namespace {

using math::double3;

/// meshoptimizer takes quadratic time over the faces of one vertex, so a larger fan is cut into slices.
constexpr size_t largestFan = 256;

/// The angle that a triangle fills at its first point.
struct Sector {
    explicit Sector(const Shape& shape) {
        const double3 left = (shape.b - shape.a).Normalized(), right = (shape.c - shape.a).Normalized();
        bisector = (left + right).Normalized();
        halfAngleCosine = bisector.Dot(left);
        normal = left.Cross(right).Normalized();
    }

    /// Highest for the sector that holds the other's bisector. The normals tell the two sides of a sheet apart.
    double Fit(const Sector& other) const {
        constexpr double normalWeight = 0.1;
        return bisector.Dot(other.bisector) - halfAngleCosine + normalWeight * normal.Dot(other.normal);
    }

    double3 bisector;
    double halfAngleCosine;
    double3 normal;
};

uint32_t BestFit(const C3DGeomObject& object, std::span<const uint32_t> corners, const Sector& wanted) {
    uint32_t best = corners.front();
    double bestFit = std::numeric_limits<double>::lowest();
    for (size_t i = 0; i < corners.size(); i += 1 + corners.size() / searchLimit) {
        const uint32_t corner = corners[i];
        const double fit = Sector(ShapeOf(object, {corner, NextCorner(corner), PreviousCorner(corner)})).Fit(wanted);
        if (fit > bestFit) std::tie(best, bestFit) = std::pair(corner, fit);
    }
    return best;
}

/// Each face that lies on the points of an earlier one: the back of a sheet that is drawn from both sides, or a copy.
std::vector<bool> FindBackFaces(const C3DGeomObject& object) {
    struct Hash {
        size_t operator()(const std::array<uint32_t, 3>& points) const {
            return std::hash<uint64_t>()((uint64_t{points[0]} << 42) ^ (uint64_t{points[1]} << 21) ^ points[2]);
        }
    };
    std::unordered_set<std::array<uint32_t, 3>, Hash> seen;
    std::vector<bool> isBack(object.GetFaceNbr());
    for (uint32_t face = 0; face < object.GetFaceNbr(); ++face) {
        std::array<uint32_t, 3> points{object.GetFaceList()[face][0], object.GetFaceList()[face][1],
                                       object.GetFaceList()[face][2]};
        std::ranges::sort(points);
        isBack[face] = !seen.insert(points).second;
    }
    return isBack;
}

}  // namespace

Surface::Surface(const C3DGeomObject& object, const Seams& seams)
    : object(object),
      seams(seams),
      cornersByPoint(object),
      shading(ShadingOf(object, cornersByPoint, seams.normalThreshold)) {
    vertices.reserve(object.GetPointList().size());
    // Welded to its front, the back of a sheet would close it into a pillow without volume, which meshoptimizer
    // shrinks at no cost. Apart, each side has a border to hold on to.
    const std::vector<bool> isBack = FindBackFaces(object);
    hasBack = std::ranges::find(isBack, true) != isBack.end();
    for (uint32_t point = 0; point < object.GetPointList().size(); ++point) {
        const std::span<uint32_t> all = cornersByPoint.At(point);
        if (IsOnBorder(object, all)) borderPoints.push_back(point);
        const auto back = std::ranges::stable_partition(all, [&](uint32_t corner) { return !isBack[corner / 3]; });
        SplitPoint(all.first(all.size() - back.size()), point, false);
        SplitPoint(std::span(back.begin(), back.end()), point, true);
    }
}

bool Surface::HaveSameUvw(uint32_t a, uint32_t b) const {
    const auto& uvws = object.GetUVWChannel();
    if (!uvws) return true;
    return !((ValueOf(*uvws, a) - ValueOf(*uvws, b)).LengthSq() > seams.uvwTolerance * seams.uvwTolerance);
}

bool Surface::ProtectedSeamParts(uint32_t a, uint32_t b) const {
    // Across a material border the coordinates belong to another texture, or to none, and the border keeps them apart
    // for as long as it holds.
    const bool isUvSeam = MaterialOf(object, a) == MaterialOf(object, b) && !HaveSameUvw(a, b);
    return (seams.protectUvs && isUvSeam) ||
           (seams.protectNormals && object.GetSpecNormalChannel() && shading.ofCorner[a] != shading.ofCorner[b]);
}

void Surface::SplitPoint(std::span<uint32_t> all, uint32_t point, bool isBack) {
    if (all.empty()) return;
    hasMaterialBorders |= std::ranges::any_of(
        all.subspan(1), [&](uint32_t corner) { return MaterialOf(object, corner) != MaterialOf(object, all.front()); });
    const auto unseamed = static_cast<uint32_t>(vertices.size());
    AddVertex(all, point, unseamed, isBack);
    const bool isSmall = all.size() <= largestFan;
    if (isSmall && vertices.back().onlyChoice != noIndex) return;

    std::vector<uint32_t> sides;  // The first corner of each, where seams are protected.
    bool isOnProtectedSeam = false;
    for (auto rest = all; !rest.empty();) {
        const uint32_t first = rest.front();
        // Past that many sides the point is locked anyway, and each corner may as well be its own vertex.
        const auto searched = vertices.size() - unseamed > searchLimit ? rest.first(1) : rest;
        const auto others = std::partition(searched.begin(), searched.end(), [&](uint32_t corner) {
            return MaterialOf(object, corner) == MaterialOf(object, first) && !ProtectedSeamParts(corner, first);
        });
        const size_t count = others - searched.begin();
        if (isSmall && count == all.size()) return;

        if (ProtectsAny()) {
            const auto oldest = sides.end() - std::ptrdiff_t(std::min(sides.size(), searchLimit));
            isOnProtectedSeam |=
                std::any_of(oldest, sides.end(), [&](uint32_t side) { return ProtectedSeamParts(first, side); });
            sides.push_back(first);
        }
        hasSeams = true;
        for (size_t i = 0; i < count; i += largestFan) {
            AddVertex(rest.subspan(i, std::min(largestFan, count - i)), point, unseamed, isBack);
        }
        rest = rest.subspan(count);
    }
    hasProtectedSeams |= isOnProtectedSeam;
    for (auto vertex = vertices.begin() + unseamed + 1; vertex != vertices.end(); ++vertex) {
        vertex->isOnProtectedSeam = isOnProtectedSeam;
    }
}

void Surface::AddVertex(std::span<const uint32_t> corners, uint32_t point, uint32_t unseamed, bool isBack) {
    const uint32_t first = corners.front();
    const bool areAlike = std::ranges::all_of(corners.subspan(1), [&](uint32_t corner) {
        return MaterialOf(object, corner) == MaterialOf(object, first) && HaveSameUvw(corner, first) &&
               shading.ofCorner[corner] == shading.ofCorner[first];
    });
    vertices.push_back({corners, point, unseamed, areAlike ? first : noIndex, isBack, false});
}

Indices Surface::Triangles() const {
    // The sides of a point follow its unseamed vertex, and so replace it.
    Indices indices(3 * size_t{object.GetFaceNbr()}, noIndex);
    for (uint32_t vertex = 0; vertex < vertices.size(); ++vertex) {
        for (const uint32_t corner : vertices[vertex].corners) indices[corner] = vertex;
    }
    std::erase(indices, noIndex);
    return indices;
}

bool Surface::Smears(uint32_t a, uint32_t b, uint32_t c) const {
    if (!seams.protectUvs || !object.GetUVWChannel()) return false;
    constexpr float minAspect = 1e-3f;
    const auto at = [&](uint32_t vertex) { return ValueOf(*object.GetUVWChannel(), vertices[vertex].corners.front()); };
    const math::float3 ab = at(b) - at(a), ac = at(c) - at(a);
    return ab.Cross(ac).Length() < minAspect * std::max(ab.LengthSq(), ac.LengthSq());
}

Corners Surface::NearestCorners(std::span<const uint32_t, 3> triangle) const {
    Corners nearest;
    for (size_t k = 0; k < 3; ++k) {
        const Vertex& vertex = vertices[triangle[k]];
        nearest[k] = vertex.onlyChoice;
        if (nearest[k] != noIndex) continue;

        const auto at = [&](size_t offset) { return double3::From(PositionOf(triangle[(k + offset) % 3])); };
        nearest[k] = BestFit(object, vertex.corners, Sector({at(0), at(1), at(2)}));
    }
    return nearest;
}

}  // namespace mootools
