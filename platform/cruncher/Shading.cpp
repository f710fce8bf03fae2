/*
 * Gives the corners of a mesh an index into a list of normals, or the faceted mark. The faces are
 * measured once, up front; then the corners of one point at a time are gathered into groups, by
 * specified normals or else by the angles between faces. Each group ends as one shared normal or
 * as faceted. Points must come in ascending order, because their facings are appended and looked
 * up by point.
 */
#include "platform/cruncher/Shading.h"

#include <numbers>

namespace mootools {
namespace {

using math::double3;
using math::float3;

/// A ten-sided cylinder is round, a chamfer is not.
constexpr double creaseAngle = 40 * std::numbers::pi / 180;

/// Faces whose unit normals differ by less lie in one plane.
constexpr float coplanarTolerance = 1e-3f;

struct Facet {
    float3 normal;
    double area;
};

/// Corners of one point that are smooth with each other.
struct Group {
    float3 first;
    double3 sum{};
    bool isFlat = true;
    bool followsFaces = true;  ///< Specified normals need not: those of foliage often all point up.
};

class Shader {
public:
    Shader(const C3DGeomObject& object, double threshold)
        : specified(object.GetSpecNormalChannel()), minCosine(std::cos(specified ? threshold : creaseAngle)) {
        facets.reserve(object.GetFaceNbr());
        for (uint32_t face = 0; face < object.GetFaceNbr(); ++face) {
            const double3 normal = ShapeOf(object, CornersOf(face)).Normal();
            facets.push_back({float3::From(normal.Normalized()), normal.Length() / 2});
        }
        shading.ofCorner.assign(3 * facets.size(), Shading::faceted);
    }

    void ShadePoint(std::span<const uint32_t> corners) {
        shading.facings.push_back(FacingOf(corners));
        groups.clear();
        for (const uint32_t corner : corners) {
            // For now this is an index into `groups`. The last loop translates it, since a group's
            // flatness and sum are settled only after all corners have joined.
            shading.ofCorner[corner] = specified ? GroupBySpecified(corner) : GroupByCrease(corner);
        }

        indices.clear();
        for (const Group& group : groups) {
            // Away from creases, what looks flat may be a very gentle curve, unless specified normals vouch for it.
            const bool isFaceted = group.isFlat && (groups.size() > 1 || (specified && group.followsFaces));
            indices.push_back(isFaceted ? Shading::faceted : AddNormal(group));
        }
        for (const uint32_t corner : corners) shading.ofCorner[corner] = indices[shading.ofCorner[corner]];
    }

    Shading Take() { return std::move(shading); }

private:
    // Faces 30 degrees apart lie 15 from their mean, within the limit of 20, and give that mean;
    // at 60 degrees apart they give zero.
    float3 FacingOf(std::span<const uint32_t> corners) const {
        float3 sum;
        for (const uint32_t corner : corners) sum += facets[corner / 3].normal;
        const float3 mean = sum.Normalized();
        const auto agrees = [&](uint32_t corner) {
            return facets[corner / 3].normal.Dot(mean) >= std::cos(creaseAngle / 2);
        };
        return std::ranges::all_of(corners, agrees) ? mean : float3{};
    }

    uint32_t GroupBySpecified(uint32_t corner) {
        const float3& given = ValueOf(*specified, corner);
        const float3& facet = facets[corner / 3].normal;
        // Zero, subnormal, infinite and NaN lengths all fail here, and the face's own normal steps
        // in.
        const bool isUsable = std::isnormal(given.LengthSq());
        const float3 normal = isUsable ? given.Normalized() : facet;
        const auto isGiven = [&](uint32_t other) { return ValueOf(*specified, other) == given; };

        const size_t index =
            FindRecent(groups, [&](const Group& group) { return group.first.Dot(normal) >= minCosine; });
        // The first normal stays the measure, so a group cannot drift: with a threshold of 0.01,
        // normals at 0 and 0.008 radians join, but one at 0.016 does not.
        if (index == groups.size()) groups.push_back({normal});
        groups[index].isFlat &= !isUsable || std::ranges::all_of(CornersOf(corner / 3), isGiven);
        groups[index].followsFaces &= normal.Dot(facet) >= minCosine;
        return static_cast<uint32_t>(index);
    }

    uint32_t GroupByCrease(uint32_t corner) {
        const Facet& facet = facets[corner / 3];
        const double3 weighted = double3::From(facet.normal) * facet.area;

        // A face without area matches any group.
        const size_t index = FindRecent(groups, [&](const Group& group) {
            // Scaling the limit by both lengths avoids a division by zero. Sides of a ten-sided
            // cylinder turn by 36 degrees and join, while faces of a box turn by 90 and part.
            return group.sum.Dot(weighted) >= minCosine * group.sum.Length() * facet.area;
        });
        if (index == groups.size()) groups.emplace_back();
        Group& group = groups[index];
        // A face without area may have opened the group, so a later face can still supply the
        // normal that flatness is measured against.
        if (group.first == float3{}) group.first = facet.normal;
        group.sum += weighted;
        group.isFlat &= facet.area == 0 || group.first.Equals(facet.normal, coplanarTolerance);
        return static_cast<uint32_t>(index);
    }

    uint32_t AddNormal(const Group& group) {
        shading.normals.push_back(specified ? group.first : float3::From(group.sum.Normalized()));
        return static_cast<uint32_t>(shading.normals.size() - 1);
    }

    // Must stay declared before `minCosine`, whose initializer reads it.
    const std::optional<CSpecNormalChannel>& specified;
    double minCosine;
    std::vector<Facet> facets;
    Shading shading;
    std::vector<Group> groups;
    std::vector<uint32_t> indices;
};

}  // namespace

Shading ShadingOf(const C3DGeomObject& object, CornersByPoint& cornersByPoint, double threshold) {
    Shader shader(object, threshold);
    for (size_t point = 0; point < object.GetPointList().size(); ++point) shader.ShadePoint(cornersByPoint.At(point));
    return shader.Take();
}

}  // namespace mootools
