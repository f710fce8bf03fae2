#include "platform/cruncher/Ladder.h"

#include <numbers>

#include <meshoptimizer.h>

#include "platform/cruncher/Renumbering.h"
#include "platform/cruncher/Unfold.h"

namespace mootools {
namespace {

constexpr double rungRatio = 1 / std::numbers::sqrt2;

/// Fewer triangles are reduced faster than a rung for them is made.
constexpr size_t smallestRung = 64;

/// With fewer, an exact border would leave too little for the inside.
constexpr size_t minTrianglesPerBorderPoint = 2;

constexpr float anyError = std::numeric_limits<float>::max();

size_t TriangleCount(const Indices& indices) {
    return indices.size() / 3;
}

/// By how many triangles a target may be missed.
size_t Slack(size_t target) {
    return target / 100;
}

bool IsCloseEnough(const Indices& indices, size_t target) {
    return TriangleCount(indices) <= target + Slack(target);
}

enum class Method {
    CollapseInnerEdges,  ///< Leaves borders exactly as they are.
    CollapseEdges,       ///< Keeps the shape of borders and seams, and may stop short of the target for their sake.
    ClusterVertices,     ///< Heeds no topology.
};

/// Gives no fewer than one triangle.
Indices Simplify(const Surface& surface, Indices indices, size_t target, Method method) {
    // meshoptimizer pays for every vertex it is shown, used or not.
    Renumbering used(surface.VertexCount());
    for (uint32_t& index : indices) index = used.Add(index);
    const auto positions = used.Gather([&](uint32_t vertex) { return surface.PositionOf(vertex); });

    const unsigned options = method == Method::CollapseInnerEdges ? meshopt_SimplifyLockBorder : 0;
    Indices result(indices.size());
    size_t count = 0;
    for (; count == 0 && target < TriangleCount(indices); target *= 2) {
        count = method != Method::ClusterVertices
                    ? meshopt_simplify(result.data(), indices.data(), indices.size(), &positions[0].x, positions.size(),
                                       sizeof(math::float3), 3 * target, anyError, options, nullptr)
                    : meshopt_simplifySloppy(result.data(), indices.data(), indices.size(), &positions[0].x,
                                             positions.size(), sizeof(math::float3), 3 * target, anyError, nullptr);
    }
    if (count > 0) indices = Indices(result.begin(), result.begin() + count);
    for (uint32_t& index : indices) index = used.OriginalOf(index);
    Unfold(surface, indices);
    return indices;
}

/// Gives up exact borders, material borders and then topology, each only if it stands in the way of the target.
Indices StepDown(const Surface& surface, Indices indices, size_t target) {
    // Another object may go on where this one ends, and a gap would open if either moved its border.
    const size_t borderPoints = surface.BorderPointCount();
    if (borderPoints > 0 && target >= minTrianglesPerBorderPoint * borderPoints) {
        indices = Simplify(surface, std::move(indices), target, Method::CollapseInnerEdges);
        if (IsCloseEnough(indices, target)) return indices;
    }

    indices = Simplify(surface, std::move(indices), target, Method::CollapseEdges);
    if (IsCloseEnough(indices, target) || surface.HasProtectedSeams()) return indices;

    for (uint32_t& index : indices) index = surface.Unseamed(index);
    indices = Simplify(surface, std::move(indices), target, Method::CollapseEdges);
    if (IsCloseEnough(indices, target)) return indices;

    Indices clustered = Simplify(surface, indices, target, Method::ClusterVertices);
    const bool isCloser = TriangleCount(clustered) + TriangleCount(indices) > 2 * target;
    return isCloser ? std::move(clustered) : std::move(indices);
}

}  // namespace

Ladder::Ladder(const Surface& surface) : surface(surface) {
    rungs.push_back(surface.Triangles());
}

void Ladder::Extend(std::stop_token stop) {
    double ideal = static_cast<double>(TriangleCount(rungs.back()));
    while (!isStuck && (ideal *= rungRatio) >= smallestRung && !stop.stop_requested()) {
        const auto target = static_cast<size_t>(ideal);
        if (IsCloseEnough(rungs.back(), target)) continue;
        Indices rung = StepDown(surface, rungs.back(), target);
        isStuck = surface.HasProtectedSeams() && !IsCloseEnough(rung, target);
        if (rung.size() < rungs.back().size()) rungs.push_back(std::move(rung));
    }
}

Indices Ladder::Reduce(size_t target) const {
    auto rung = rungs.rbegin();
    while (std::next(rung) != rungs.rend() && TriangleCount(*rung) + Slack(target) < target) ++rung;
    if (IsCloseEnough(*rung, target) || (isStuck && rung == rungs.rbegin())) return *rung;
    return StepDown(surface, *rung, target);
}

}  // namespace mootools
