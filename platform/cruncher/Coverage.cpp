#include "platform/cruncher/Coverage.h"

#include <cmath>
#include <optional>

#include "platform/cruncher/CubeOverlap.h"
#include "platform/cruncher/NearestPoint.h"

namespace mootools {
namespace {

using math::double3;

/// Cells along the longest side of a grid at most: a triangle is listed in every cell within reach of it.
constexpr double mostCellsAcross = 32;

/// About as many cells along the longest side as the square root of the triangles: a surface spreads over a plane
/// more than through a volume, and each triangle then reaches into few cells.
double CellsAcross(size_t triangles) {
    return std::clamp(std::round(std::sqrt(double(triangles))), 1.0, mostCellsAcross);
}

struct Triangle {
    std::array<double3, 3> corners;
    uint32_t material;
};

/// Points spread over the triangles by area, each on a triangle at a place that a sequence of low discrepancy picks.
template <typename Visit>
void SpreadPoints(std::span<const Triangle> triangles, size_t count, Visit visit) {
    double total = 0;
    for (const Triangle& t : triangles) total += Shape{t.corners[0], t.corners[1], t.corners[2]}.Area();
    if (!(total > 0) || !std::isfinite(total)) {
        for (const Triangle& t : triangles) visit((t.corners[0] + t.corners[1] + t.corners[2]) / 3, t.material);
        return;
    }
    // The plastic number's sequence in two dimensions, folded into the triangle.
    constexpr double g1 = 0.7548776662466927, g2 = 0.5698402909980532;
    double owed = 0;
    size_t n = 0;
    for (const Triangle& t : triangles) {
        owed += Shape{t.corners[0], t.corners[1], t.corners[2]}.Area() / total * double(count);
        for (; owed >= 1; owed -= 1, ++n) {
            const auto fraction = [](double x) { return x - std::floor(x); };
            double u = fraction(0.5 + g1 * double(n)), v = fraction(0.5 + g2 * double(n));
            if (u + v > 1) std::tie(u, v) = std::pair(1 - u, 1 - v);
            const auto& [a, b, c] = t.corners;
            visit(a + (b - a) * u + (c - a) * v, t.material);
        }
    }
}

std::vector<Triangle> TrianglesOf(const Surface& surface, const Indices& indices) {
    const C3DGeomObject& object = surface.GetObject();
    std::vector<Triangle> triangles;
    triangles.reserve(indices.size() / 3);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::span<const uint32_t, 3> triangle(indices.data() + i, 3);
        Triangle t{.corners = {}, .material = MainMaterialOf(object, surface.NearestCorners(triangle))};
        bool isFinite = true;
        for (size_t k = 0; k < 3; ++k) {
            isFinite &= surface.PositionOf(triangle[k]).IsFinite();
            t.corners[k] = double3::From(surface.PositionOf(triangle[k]));
        }
        if (isFinite) triangles.push_back(t);
    }
    return triangles;
}

}  // namespace

/// Triangles listed in every cell of a grid that lies within reach of them, so that a point's own cell holds all that
/// may cover it.
class Coverage::Grid {
public:
    Grid(std::vector<Triangle> all, double reach) : triangles(std::move(all)), reach(reach) {
        low = double3{1, 1, 1} * std::numeric_limits<double>::max();
        double3 high = low * -1;
        boxes.reserve(triangles.size());
        for (const Triangle& t : triangles) {
            const auto& [a, b, c] = t.corners;
            boxes.push_back({a.Min(b).Min(c), a.Max(b).Max(c)});
            low = low.Min(boxes.back()[0]);
            high = high.Max(boxes.back()[1]);
        }
        low = low - double3{1, 1, 1} * reach;
        high = high + double3{1, 1, 1} * reach;
        const double3 extent = high - low;
        const double longest = std::max({extent.x, extent.y, extent.z});
        cell = std::max(reach, longest / CellsAcross(triangles.size()));
        if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
        for (int k = 0; k < 3; ++k)
            counts[k] = std::clamp(int(std::ceil(Axis(extent, k) / cell)), 1, int(mostCellsAcross) + 1);

        starts.assign(CellCount() + 1, 0);
        ForEachCell([&](size_t index, uint32_t) { ++starts[index + 1]; });
        for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
        members.resize(starts.back());
        std::vector<uint32_t> filled(starts.begin(), starts.end() - 1);
        ForEachCell([&](size_t index, uint32_t triangle) { members[filled[index]++] = triangle; });
    }

    /// Whether a triangle lies within reach of `p`, and whether one of material `own` does. `hint` is a triangle that
    /// may, tried first, and then the one that did: points in turn lie near each other, and in a cell that slivers
    /// crowd, the search would meet many before it.
    std::pair<bool, bool> Covers(const double3& p, uint32_t own, uint32_t& hint) const {
        std::array<int, 3> at;
        for (int k = 0; k < 3; ++k) {
            const double offset = std::floor((Axis(p, k) - Axis(low, k)) / cell);
            if (!(offset >= 0 && offset < counts[k])) return {false, false};
            at[k] = int(offset);
        }
        const auto isNear = [&](uint32_t triangle) {
            const auto& [boxLow, boxHigh] = boxes[triangle];
            if ((boxLow - p).Max(p - boxHigh).Max({0, 0, 0}).LengthSq() > reach * reach) return false;
            const Triangle& t = triangles[triangle];
            return (Nearest(p, t.corners[0], t.corners[1], t.corners[2]) - p).LengthSq() <= reach * reach;
        };
        if (hint < triangles.size() && triangles[hint].material == own && isNear(hint)) return {true, true};
        const size_t index = (size_t(at[0]) * counts[1] + at[1]) * counts[2] + at[2];
        bool isCovered = false;
        for (uint32_t i = starts[index]; i < starts[index + 1]; ++i) {
            const uint32_t triangle = members[i];
            if (isCovered && triangles[triangle].material != own) continue;
            if (!isNear(triangle)) continue;
            if (triangles[triangle].material == own) {
                hint = triangle;
                return {true, true};
            }
            isCovered = true;
        }
        return {isCovered, false};
    }

    std::span<const Triangle> Triangles() const { return triangles; }

private:
    static double Axis(const double3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

    /// The lowest and highest corner of the box around the part of a triangle between `from` and `to` along axis `k`;
    /// the lowest above the highest where it has none.
    static std::array<double3, 2> RangeInSlab(const std::array<double3, 3>& corners, int k, double from, double to) {
        double3 lowest = double3{1, 1, 1} * std::numeric_limits<double>::infinity(), highest = lowest * -1;
        const auto take = [&](const double3& point) {
            lowest = lowest.Min(point);
            highest = highest.Max(point);
        };
        for (size_t n = 0; n < 3; ++n) {
            const double3 &p = corners[n], &q = corners[(n + 1) % 3];
            const double pk = Axis(p, k), qk = Axis(q, k);
            if (pk >= from && pk <= to) take(p);
            for (const double plane : {from, to}) {
                if ((pk - plane) * (qk - plane) < 0) take(p + (q - p) * ((plane - pk) / (qk - pk)));
            }
        }
        return {lowest, highest};
    }

    size_t CellCount() const { return size_t(counts[0]) * counts[1] * counts[2]; }

    template <typename Visit>
    void ForEachCell(Visit visit) const {
        for (uint32_t i = 0; i < triangles.size(); ++i) {
            const double3 from = boxes[i][0] - double3{1, 1, 1} * reach, to = boxes[i][1] + double3{1, 1, 1} * reach;
            std::array<int, 3> first, last;
            for (int k = 0; k < 3; ++k) {
                first[k] = std::clamp(int(std::floor((Axis(from, k) - Axis(low, k)) / cell)), 0, counts[k] - 1);
                last[k] = std::clamp(int(std::floor((Axis(to, k) - Axis(low, k)) / cell)), 0, counts[k] - 1);
            }
            // A sliver's box holds many cells that it comes nowhere near. Slab by slab across its longest side, only
            // the cells near its part within the slab; of those, the cubes around them wider by the reach that it
            // reaches into. A triangle within one row of cells reaches each.
            const int spanned = (first[0] != last[0]) + (first[1] != last[1]) + (first[2] != last[2]);
            const auto& [a, b, c] = triangles[i].corners;
            const std::array corners{a - low, b - low, c - low};
            std::optional<CubeOverlap> overlap;
            if (spanned > 1) overlap.emplace(corners, cell / 2 + reach);
            std::array<int, 3> order{0, 1, 2};
            std::ranges::sort(order, std::greater{}, [&](int k) { return last[k] - first[k]; });
            const int k = order[0];
            std::array<int, 3> at;
            // Wider than the overlap test's cubes, so that rounding loses nothing that it would take.
            const double margin = reach + cell * 1e-6;
            for (at[k] = first[k]; at[k] <= last[k]; ++at[k]) {
                std::array<int, 3> near = first, far = last;
                const auto [lowest, highest] =
                    RangeInSlab(corners, k, at[k] * cell - margin, (at[k] + 1) * cell + margin);
                for (const int j : {order[1], order[2]}) {
                    if (!overlap || !(Axis(lowest, j) <= Axis(highest, j))) continue;
                    near[j] = std::max(first[j], int(std::floor((Axis(lowest, j) - margin) / cell)));
                    far[j] = std::min(last[j], int(std::floor((Axis(highest, j) + margin) / cell)));
                }
                for (at[order[1]] = near[order[1]]; at[order[1]] <= far[order[1]]; ++at[order[1]]) {
                    for (at[order[2]] = near[order[2]]; at[order[2]] <= far[order[2]]; ++at[order[2]]) {
                        if (overlap && !overlap->Touches(double3{at[0] + 0.5, at[1] + 0.5, at[2] + 0.5} * cell))
                            continue;
                        visit((size_t(at[0]) * counts[1] + at[1]) * counts[2] + at[2], i);
                    }
                }
            }
        }
    }

    std::vector<Triangle> triangles;
    std::vector<std::array<double3, 2>> boxes;  ///< Of each triangle, its lowest and highest corner.
    double reach;
    double3 low;
    double cell = 1;
    std::array<int, 3> counts{1, 1, 1};
    std::vector<uint32_t> starts;
    std::vector<uint32_t> members;
};

Coverage::Coverage(const Surface& surface, double reach) : surface(surface), reach(reach) {
    const C3DGeomObject& object = surface.GetObject();
    std::vector<Triangle> triangles;
    triangles.reserve(object.GetFaceNbr());
    for (uint32_t face = 0; face < object.GetFaceNbr(); ++face) {
        const Corners corners = CornersOf(face);
        Triangle t{.corners = {}, .material = MaterialOf(object, corners[0])};
        bool isFinite = true;
        for (size_t k = 0; k < 3; ++k) {
            const math::float3& position = object.GetPointList()[PointOf(object, corners[k])];
            isFinite &= position.IsFinite();
            t.corners[k] = double3::From(position);
        }
        if (isFinite) triangles.push_back(t);
    }
    SpreadPoints(triangles, samples, [&](const double3& point, uint32_t material) {
        full.push_back({point, material});
    });
    fullGrid = std::make_unique<const Grid>(std::move(triangles), reach);
}

Coverage::~Coverage() = default;

Coverage::Shares Coverage::Of(const Indices& indices) const {
    if (full.empty()) return {};
    const Grid coarse(TrianglesOf(surface, indices), reach);
    Shares shares;
    uint32_t hint = noIndex;
    for (const Sample& sample : full) {
        const auto [isCovered, isOwn] = coarse.Covers(sample.point, sample.material, hint);
        shares.lost += !isCovered;
        shares.repainted += isCovered && !isOwn;
    }
    shares.lost /= double(full.size());
    shares.repainted /= double(full.size());
    if (coarse.Triangles().empty()) return shares;
    size_t spread = 0, away = 0;
    hint = noIndex;
    SpreadPoints(coarse.Triangles(), samples, [&](const double3& point, uint32_t material) {
        ++spread;
        away += !fullGrid->Covers(point, material, hint).first;
    });
    shares.added = spread > 0 ? double(away) / double(spread) : 0;
    return shares;
}

}  // namespace mootools
