#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/cruncher/Surface.h"

namespace mootools {

/// How far a coarser version of a surface lies from the full one, both ways: the full surface's points from the coarse
/// triangles, and points of those triangles from the full surface. Large surfaces are sampled.
/// meshoptimizer's own measure is an average over the planes at each vertex, in which the ends of a rod or the edges of
/// a thin panel weigh little, so it lets such parts shrink or fold away at almost no cost. This measure sees them go.
class Deviation {
public:
    /// The full surface's points measured at most: enough to find every piece that goes and every corner that is cut,
    /// but not to make large surfaces slow.
    static constexpr size_t maxSamples = 2048;

    /// `surface` must outlive this.
    explicit Deviation(const Surface& surface);
    ~Deviation();

    struct Measure {
        /// Either way, in the surface's units; the surface's size once no triangle is left.
        double largest = 0;
        /// Over the area of both surfaces, the squared distance by which a point moved, weighed as described at
        /// `SetVisibleDistance`: in the surface's units to the fourth power.
        double total = 0;
        /// The part of `total` from the full surface's points, where a piece that went shows.
        double lost = 0;
    };

    /// None where the surface has no point to measure.
    std::optional<Measure> Of(const Indices& indices) const;

    /// In `Measure::total`, a point that moved farther than this counts as if it moved this far: once a change shows,
    /// how far it goes matters little, and a thin part that goes costs what its area shows, not its length. Nearer, its
    /// squared distance is weighed by its squared share of this, so that moves that do not show cost little against
    /// a piece that goes. In the surface's units; unless set, every distance counts in full.
    void SetVisibleDistance(double distance) { visible = distance; }

private:
    class Grid;

    struct Sample {
        math::double3 position;
        uint32_t point;
        double area;  ///< That it stands for.
    };

    const Surface& surface;
    std::vector<Sample> samples;
    /// The points of each of the full surface's triangles, sorted within each and then all: a coarser surface keeps
    /// many of them, and those lie on the full one without a search.
    std::vector<std::array<uint32_t, 3>> fullTriangles;
    std::unique_ptr<const Grid> full;

    struct PointsHash {
        size_t operator()(const std::array<uint32_t, 3>& points) const {
            return std::hash<uint64_t>()((uint64_t{points[0]} << 42) ^ (uint64_t{points[1]} << 21) ^ points[2]);
        }
    };
    /// How far the middle of a triangle, by its points, lies from the full surface, where that was found: a coarser
    /// surface made from a finer one keeps most of its triangles.
    mutable std::unordered_map<std::array<uint32_t, 3>, double, PointsHash> fullDistances;
    mutable std::mutex fullDistancesGuard;
    double size = 0;
    double visible = std::numeric_limits<double>::infinity();
};

}  // namespace mootools
