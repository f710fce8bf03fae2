#include "platform/cruncher/Deviation.h"

#include <cmath>

#include "platform/cruncher/CubeOverlap.h"
#include "platform/cruncher/NearestPoint.h"
#include "platform/math/AABB.h"

namespace mootools {
namespace {

using math::double3;

/// The grid has about one cell for this many triangles in the box around them.
constexpr double trianglesPerBoxCell = 16;

/// How many triangles a search of a cell may look at, on average, for every point to be searched. Where long slivers
/// fill the cells, fewer points are searched, each standing for more of the area.
constexpr size_t maxTrianglesPerCell = 64;

/// However full the cells, each way is measured at this many points at least.
constexpr size_t minSamples = 8;

/// A grid's first try has no more cells along its longest side than the mean triangle's box spans this many times.
constexpr double cellsAcrossATriangle = 4;

/// On average, in how many cells of a grid a triangle may be listed.
constexpr size_t maxEntriesPerTriangle = 16;

}  // namespace

/// Triangles sorted into a grid of cubes, each listed in the cubes that it reaches into.
class Deviation::Grid {
public:
    Grid(std::vector<std::array<double3, 3>> triangles) : triangles(std::move(triangles)) {
        low = double3{1, 1, 1} * std::numeric_limits<double>::max();
        double3 high = low * -1;
        boxes.reserve(this->triangles.size());
        for (const auto& [a, b, c] : this->triangles) {
            boxes.push_back({a.Min(b).Min(c), a.Max(b).Max(c)});
            low = low.Min(boxes.back()[0]);
            high = high.Max(boxes.back()[1]);
        }
        const double3 extent = high - low;
        const double longest = std::max({extent.x, extent.y, extent.z});
        // Long slivers, as a fan over a polygon of many corners makes, would each fill a row of small cells.
        const size_t mostEntries = maxEntriesPerTriangle * this->triangles.size();
        std::vector<std::pair<uint32_t, uint32_t>> entries;  // Cell and triangle.
        // Cells by the box's volume, or its area where it is flat: by its longest side alone, a long object would get
        // few cells across, each holding many triangles.
        double box = 1;
        int axes = 0;
        for (int k = 0; k < 3; ++k) {
            if (!(Axis(extent, k) > longest * 1e-3)) continue;
            box *= Axis(extent, k);
            ++axes;
        }
        const double wanted =
            axes > 0 ? std::pow(box * trianglesPerBoxCell / double(this->triangles.size()), 1.0 / axes) : 0;
        // Each try with too many cells costs as much as the entries allowed, so the first starts where the mean
        // triangle reaches across a few cells at most.
        double reached = 0;
        for (const auto& [boxLow, boxHigh] : boxes) {
            const double3 size = boxHigh - boxLow;
            reached += std::max({size.x, size.y, size.z});
        }
        reached /= double(std::max<size_t>(boxes.size(), 1));
        const double across =
            std::min(wanted > 0 ? longest / wanted : 1, reached > 0 ? cellsAcrossATriangle * longest / reached : 64.0);
        for (double cells = std::clamp(std::isfinite(across) ? across : 1, 1.0, 64.0);; cells /= 2) {
            cell = longest > 0 ? longest / cells : 1;
            for (int k = 0; k < 3; ++k) counts[k] = CountOf(Axis(extent, k) / cell);
            entries.clear();
            const bool isLast = cells <= 1;
            const bool isComplete = ForEachCell([&](size_t index, uint32_t triangle) {
                entries.emplace_back(uint32_t(index), triangle);
                return isLast || entries.size() <= mostEntries;
            });
            if (isComplete) break;
        }

        // Sorted by cell, every cell's list in one array.
        starts.assign(CellCount() + 1, 0);
        for (const auto& [cell, triangle] : entries) ++starts[cell + 1];
        for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
        members.resize(starts.back());
        std::vector<uint32_t> filled(starts.begin(), starts.end() - 1);
        for (const auto& [cell, triangle] : entries) members[filled[cell]++] = triangle;
        const auto occupied = static_cast<size_t>(std::ranges::count_if(
            std::span(starts).subspan(1),
            [&, previous = uint32_t{0}](uint32_t start) mutable { return std::exchange(previous, start) != start; }));
        perCell = double(members.size()) / double(std::max<size_t>(occupied, 1));
    }

    /// Of `wanted` points, every how many to search, so that a search looks at few triangles. Where long slivers cross
    /// each other, as a fan over a polygon of many corners does, every cell holds most of them.
    size_t StrideFor(size_t wanted) const {
        const double searched =
            std::clamp(double(maxSamples * maxTrianglesPerCell) / perCell, double(minSamples), double(maxSamples));
        return std::max<size_t>(1, static_cast<size_t>(std::ceil(double(wanted) / searched)));
    }

    /// To the nearest triangle where it lies nearer than `bound`, else `bound`. `isAnyEnough` takes the first
    /// triangle found nearer than `bound` for the nearest.
    double DistanceTo(const double3& p, double bound = std::numeric_limits<double>::infinity(),
                      bool isAnyEnough = false) const {
        std::array<int, 3> at;
        for (int k = 0; k < 3; ++k) at[k] = CellOf(Axis(p, k), k);
        // What lies beyond ring r is farther than r cells and the way out of the point's own cell.
        double margin = cell;
        for (int k = 0; k < 3; ++k) {
            const double inside = Axis(p, k) - (Axis(low, k) + at[k] * cell);
            margin = std::min({margin, inside, cell - inside});
        }
        margin = std::isfinite(margin) ? std::max(margin, 0.0) : 0;

        // Nearer than this, a point lies on the surface: no search for anything nearer pays, as on a flat face.
        const double touching = cell * 1e-9;
        double bestSq = bound * bound;
        const int rings = std::max({counts[0], counts[1], counts[2]});
        for (int r = 0; r < rings && (r == 0 || std::sqrt(bestSq) > margin + (r - 1) * cell); ++r) {
            for (int x = std::max(at[0] - r, 0); x <= std::min(at[0] + r, counts[0] - 1); ++x) {
                for (int y = std::max(at[1] - r, 0); y <= std::min(at[1] + r, counts[1] - 1); ++y) {
                    for (int z = std::max(at[2] - r, 0); z <= std::min(at[2] + r, counts[2] - 1); ++z) {
                        const bool isOnRing =
                            std::max({std::abs(x - at[0]), std::abs(y - at[1]), std::abs(z - at[2])}) == r;
                        if (!isOnRing) continue;
                        // What a cell holds lies in it, no nearer than the cell.
                        const double3 cellLow = low + double3{double(x), double(y), double(z)} * cell;
                        const double3 cellHigh = cellLow + double3{cell, cell, cell};
                        if ((cellLow - p).Max(p - cellHigh).Max({0, 0, 0}).LengthSq() >= bestSq) continue;
                        const size_t index = (size_t(x) * counts[1] + y) * counts[2] + z;
                        for (uint32_t i = starts[index]; i < starts[index + 1]; ++i) {
                            // A triangle whose box lies no nearer than the best so far cannot be nearer.
                            const auto& [boxLow, boxHigh] = boxes[members[i]];
                            if ((boxLow - p).Max(p - boxHigh).Max({0, 0, 0}).LengthSq() >= bestSq) continue;
                            const auto& [a, b, c] = triangles[members[i]];
                            const double distanceSq = (Nearest(p, a, b, c) - p).LengthSq();
                            if (distanceSq >= bestSq) continue;
                            bestSq = distanceSq;
                            if (isAnyEnough || bestSq <= touching * touching) return std::sqrt(bestSq);
                        }
                    }
                }
            }
        }
        return bestSq < bound * bound ? std::sqrt(bestSq) : bound;
    }

private:
    static double Axis(const double3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

    /// Of cells along an axis; one where the extent has no measure.
    static int CountOf(double cells) {
        const double count = std::floor(cells) + 1;
        return count >= 64 ? 64 : count >= 1 ? int(count) : 1;
    }

    int CellOf(double coordinate, int k) const {
        const double offset = (coordinate - Axis(low, k)) / cell;
        // Clamped before it becomes an int, since a point far beyond the box would overflow it.
        return std::isfinite(offset) ? int(std::clamp(std::floor(offset), 0.0, double(counts[k] - 1))) : 0;
    }

    size_t CellCount() const { return size_t(counts[0]) * counts[1] * counts[2]; }

    /// Of the cells in its box, only those that it reaches: a long sliver across the box would fill a square of them.
    /// Gives false once `visit` did.
    template <typename Visit>
    bool ForEachCell(Visit visit) const {
        for (uint32_t i = 0; i < triangles.size(); ++i) {
            const auto& [boxLow, boxHigh] = boxes[i];
            std::array<int, 3> from, to;
            for (int k = 0; k < 3; ++k) {
                from[k] = CellOf(Axis(boxLow, k), k);
                to[k] = CellOf(Axis(boxHigh, k), k);
            }
            // A triangle within one row of cells reaches into each of them, as it reaches across its box.
            const int spanned = (from[0] != to[0]) + (from[1] != to[1]) + (from[2] != to[2]);
            std::optional<CubeOverlap> overlap;
            if (spanned > 1) {
                const auto& [a, b, c] = triangles[i];
                overlap.emplace(std::array{a - low, b - low, c - low}, cell / 2);
            }
            for (int x = from[0]; x <= to[0]; ++x) {
                for (int y = from[1]; y <= to[1]; ++y) {
                    for (int z = from[2]; z <= to[2]; ++z) {
                        if (overlap && !overlap->Touches(double3{x + 0.5, y + 0.5, z + 0.5} * cell)) continue;
                        if (!visit((size_t(x) * counts[1] + y) * counts[2] + z, i)) return false;
                    }
                }
            }
        }
        return true;
    }

    std::vector<std::array<double3, 3>> triangles;
    std::vector<std::array<double3, 2>> boxes;  ///< Of each triangle, its lowest and highest corner.
    double3 low;
    double cell = 1;
    std::array<int, 3> counts{1, 1, 1};
    std::vector<uint32_t> starts;
    std::vector<uint32_t> members;
    double perCell = 0;  ///< Triangles in an occupied cell, on average.
};

namespace {

/// Those whose corners are finite, and, where asked for, the points of each, sorted.
std::vector<std::array<double3, 3>> TrianglesOf(const Surface& surface, const Indices& indices,
                                                std::vector<std::array<uint32_t, 3>>* points = nullptr) {
    std::vector<std::array<double3, 3>> triangles;
    triangles.reserve(indices.size() / 3);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::array<double3, 3> triangle;
        bool isFinite = true;
        for (size_t k = 0; k < 3; ++k) {
            const math::float3& position = surface.PositionOf(indices[i + k]);
            isFinite &= position.IsFinite();
            triangle[k] = double3::From(position);
        }
        if (!isFinite) continue;
        triangles.push_back(triangle);
        if (!points) continue;
        std::array<uint32_t, 3> corners;
        for (size_t k = 0; k < 3; ++k) corners[k] = surface.PointOf(indices[i + k]);
        std::ranges::sort(corners);
        points->push_back(corners);
    }
    return triangles;
}

}  // namespace

Deviation::Deviation(const Surface& surface) : surface(surface) {
    const C3DGeomObject& object = surface.GetObject();
    // Each point stands for a third of the area around it.
    std::vector<double> areas(object.GetPointList().size(), -1);
    for (uint32_t i = 0; i < object.GetFaceNbr(); ++i) {
        const C3DFace& face = object.GetFaceList()[i];
        const double third = ShapeOf(object, CornersOf(i)).Area() / 3;
        for (size_t k = 0; k < 3; ++k) {
            if (!object.GetPointList()[face[k]].IsFinite()) continue;
            areas[face[k]] = std::max(areas[face[k]], 0.0) + (std::isfinite(third) ? third : 0);
        }
    }
    const auto used = static_cast<size_t>(std::ranges::count_if(areas, [](double a) { return a >= 0; }));
    const size_t stride = std::max<size_t>(1, (used + maxSamples - 1) / maxSamples);
    math::AABB box;
    double skipped = 0;
    for (size_t point = 0, seen = 0; point < areas.size(); ++point) {
        if (areas[point] < 0) continue;
        box.Enclose(object.GetPointList()[point]);
        skipped += areas[point];
        if (++seen % stride != 0 && seen != used) continue;
        samples.push_back(
            {double3::From(object.GetPointList()[point]), static_cast<uint32_t>(point), std::exchange(skipped, 0)});
    }
    if (samples.empty()) return;
    size = double3::From(box.Size()).Length();
    full = std::make_unique<const Grid>(TrianglesOf(surface, surface.Triangles(), &fullTriangles));
    std::ranges::sort(fullTriangles);
}

Deviation::~Deviation() = default;

std::optional<Deviation::Measure> Deviation::Of(const Indices& indices) const {
    if (samples.empty()) return std::nullopt;
    std::vector<std::array<uint32_t, 3>> points;
    std::vector<std::array<double3, 3>> triangles = TrianglesOf(surface, indices, &points);
    Measure measure;
    const auto count = [&](double area, double distance) {
        measure.largest = std::max(measure.largest, distance);
        const double shown = std::min(distance, visible);
        const double share = visible > 0 && std::isfinite(visible) ? shown / visible : 1;
        measure.total += area * shown * shown * share * share;
    };
    if (triangles.empty()) {
        for (const Sample& sample : samples) count(sample.area, size);
        measure.lost = measure.total;
        return measure;
    }

    // Past the visible distance, a point counts as that far, and its own distance matters only where it is the largest
    // so far: most of a piece that went lies farther, and searching for how far takes long among slivers. `isExact`
    // says whether the distance given is the point's own.
    const auto distanceBy = [&](const Grid& grid, const double3& point, bool& isExact) {
        isExact = true;
        if (!std::isfinite(visible)) return grid.DistanceTo(point);
        if (const double distance = grid.DistanceTo(point, visible); distance < visible) return distance;
        isExact = !(measure.largest > visible && grid.DistanceTo(point, measure.largest, true) < measure.largest);
        return isExact ? grid.DistanceTo(point) : visible;
    };
    // Each way, the points searched stand for all. Gives the area of all.
    const auto countAll = [&](size_t points, size_t stride, const auto& areaOf, const auto& distanceOf) {
        const double before = measure.total;
        double sampled = 0, all = 0;
        for (size_t i = 0; i < points; ++i) {
            const double area = areaOf(i);
            all += area;
            if (i % stride != 0) continue;
            count(area, distanceOf(i));
            sampled += area;
        }
        if (sampled > 0) measure.total = before + (measure.total - before) * all / sampled;
        return all;
    };
    // A fold that sticks out shows at the middle of a triangle.
    const auto triangleArea = [&](size_t i) { return Shape{triangles[i][0], triangles[i][1], triangles[i][2]}.Area(); };
    const std::scoped_lock lock(fullDistancesGuard);
    const auto triangleDistance = [&](size_t i) {
        // Most triangles of the finer rungs are the full surface's own, and lie on it.
        if (std::ranges::binary_search(fullTriangles, points[i])) return 0.0;
        if (const auto found = fullDistances.find(points[i]); found != fullDistances.end()) return found->second;
        bool isExact = true;
        const double distance = distanceBy(*full, (triangles[i][0] + triangles[i][1] + triangles[i][2]) / 3, isExact);
        if (isExact) fullDistances.emplace(points[i], distance);
        return distance;
    };
    const double area = countAll(triangles.size(), full->StrideFor(triangles.size()), triangleArea, triangleDistance);
    const double added = measure.total;
    const Grid coarse(std::move(triangles));
    // A point that is still a corner lies on the coarse surface.
    std::vector<bool> isCorner(surface.GetObject().GetPointList().size());
    for (const auto& corners : points) {
        for (const uint32_t point : corners) isCorner[point] = true;
    }
    countAll(
        samples.size(), coarse.StrideFor(samples.size()), [&](size_t i) { return samples[i].area; },
        [&](size_t i) {
            bool isExact = true;
            return isCorner[samples[i].point] ? 0.0 : distanceBy(coarse, samples[i].position, isExact);
        });
    measure.lost = measure.total - added;
    if (!std::isfinite(measure.largest)) measure = {size, size * size * area, size * size * area};
    measure.largest = std::min(measure.largest, size);
    return measure;
}

}  // namespace mootools
