#include "platform/math/Triangulate.h"

#include <limits>
#include <optional>

#include "platform/math/Sweep.h"

namespace math {
namespace {

/// Distances below this share of a polygon's size are rounding noise.
constexpr double relativeTolerance = 1e-12;

/// Lines up with nothing that people draw, so that no edge ends up at right angles to the sweep.
constexpr double3 askew{0.8191725133961645, 0.6710436067037893, 0.5497004779019703};

double LargestComponent(const double3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

/// Maps a polygon into the plane so that it has about unit size and its outline runs counter-clockwise.
struct Projection {
    double2 operator()(const double3& point) const {
        const double3 offset = (point - origin) / size;
        return {offset.Dot(xAxis), offset.Dot(yAxis)};
    }

    double3 origin;
    double size;
    double3 xAxis;
    double3 yAxis;
    double tolerance;
};

/// None for an outline without area.
std::optional<Projection> ProjectionOf(std::span<const double3> outline) {
    const double3 origin = outline[0];
    double size = 0;
    for (const double3& corner : outline) size = std::max(size, LargestComponent(corner - origin));

    double3 normal;
    for (size_t i = 2; i < outline.size(); ++i) {
        normal += ((outline[i - 1] - origin) / size).Cross((outline[i] - origin) / size);
    }
    if (!(normal.LengthSq() > 0)) return std::nullopt;

    normal = normal.Normalized();
    const bool facesAskew = std::abs(normal.Dot(askew)) > 1;
    const double3 xAxis = normal.Cross(facesAskew ? double3{askew.z, -askew.x, askew.y} : askew).Normalized();
    // Far from the origin, the coordinates themselves are the coarser limit.
    const double granularity = std::numeric_limits<double>::epsilon() * LargestComponent(origin) / size;
    return Projection{origin, size, xAxis, normal.Cross(xAxis), relativeTolerance + 2 * granularity};
}

/// Whether the triangles around `apex` all have an area, turn the same way and make less than a full turn.
bool FanCovers(std::span<const double3> outline, size_t apex, const Projection& project) {
    const double2 centre = project(outline[apex]);
    const auto spoke = [&](size_t k) { return project(outline[(apex + k) % outline.size()]) - centre; };

    const double2 first = spoke(1);
    double2 previous = first;
    for (size_t k = 2; k < outline.size(); ++k) {
        const double2 next = spoke(k);
        const double longer = std::sqrt(std::max(previous.Dot(previous), next.Dot(next)));
        if (previous.Cross(next) <= project.tolerance * longer) return false;
        if (k > 2 && first.Cross(previous) < 0 && first.Cross(next) >= 0) return false;
        previous = next;
    }
    return true;
}

void AppendFan(uint32_t count, uint32_t apex, std::vector<Triangle>& out) {
    for (uint32_t k = 2; k < count; ++k) out.push_back({apex, (apex + k - 1) % count, (apex + k) % count});
}

bool AppendSwept(std::span<const double3> corners, std::span<const uint32_t> holeStarts, const Projection& project,
                 std::vector<Triangle>& out) {
    std::vector<double2> points(corners.size());
    std::ranges::transform(corners, points.begin(), project);
    const auto isFinite = [](const double2& point) { return std::isfinite(point.Dot(point)); };
    return std::ranges::all_of(points, isFinite) && TriangulateBySweep(points, holeStarts, project.tolerance, out);
}

}  // namespace

void Triangulate(std::span<const double3> corners, std::span<const uint32_t> holeStarts, std::vector<Triangle>& out) {
    const auto count = static_cast<uint32_t>(holeStarts.empty() ? corners.size() : holeStarts.front());
    if (count < 3) return;

    const auto outline = corners.first(count);
    const auto projection = corners.size() > 3 ? ProjectionOf(outline) : std::nullopt;
    if (!projection || (holeStarts.empty() && FanCovers(outline, 0, *projection))) return AppendFan(count, 0, out);

    // One of its diagonals serves any quadrilateral, and a twisted one must not lose a half.
    if (corners.size() == 4) return AppendFan(count, FanCovers(outline, 1, *projection) ? 1 : 0, out);

    if (!AppendSwept(corners, holeStarts, *projection, out)) AppendFan(count, 0, out);
}

}  // namespace math
