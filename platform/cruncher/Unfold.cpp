#include "platform/cruncher/Unfold.h"

#include <numeric>

namespace mootools {
namespace {

using math::double3;

/// A triangle is folded when it faces more than 120 degrees away from the surface it replaces. Any less, the facings of
/// its points, which differ much on a thin part, do not say that it is wrong, and turning its edge would change the
/// shape.
constexpr double minCosine = -0.5;

/// It has no area when its height is less than this share of its length.
constexpr double minAspect = 1e-6;

/// How much flatness, as a cosine, may be given up to mend a smeared texture.
constexpr double smearAllowance = 0.2;

/// Folds next to each other are mended in turn.
constexpr int maxRounds = 8;

class Unfolder {
public:
    Unfolder(const Surface& surface, Indices& indices) : surface(surface), indices(indices) {}

    void Run() {
        // A triangle without area that could not be mended adds nothing but a stray line.
        std::vector<uint32_t> lost = Mend();
        std::erase_if(lost, [&](uint32_t triangle) { return !HasNoArea(triangle); });
        if (lost.empty()) return;
        std::ranges::sort(lost);
        size_t kept = 0;
        for (uint32_t triangle = 0; triangle < indices.size() / 3; ++triangle) {
            if (std::ranges::binary_search(lost, triangle)) continue;
            std::copy_n(indices.begin() + 3 * triangle, 3, indices.begin() + 3 * kept++);
        }
        indices.resize(3 * kept);
    }

private:
    struct Edge {
        std::pair<uint32_t, uint32_t> ends;
        uint32_t corner;
    };

    /// Gives the triangles that may still be folded.
    std::vector<uint32_t> Mend() {
        std::vector<uint32_t> folded(indices.size() / 3);
        std::iota(folded.begin(), folded.end(), 0);
        for (int round = 0; round < maxRounds; ++round) {
            std::erase_if(folded, [&](uint32_t triangle) { return !IsFolded(triangle); });
            if (folded.empty()) break;
            ListEdgesAround(folded);

            const size_t count = folded.size();
            for (size_t i = 0; i < count; ++i) {
                if (const auto neighbour = TurnEdge(LongestEdge(folded[i]))) folded.push_back(*neighbour);
            }
            if (folded.size() == count) break;
        }
        return folded;
    }

    double3 At(uint32_t vertex) const { return double3::From(surface.PositionOf(vertex)); }
    double3 NormalOf(uint32_t a, uint32_t b, uint32_t c) const { return Shape{At(a), At(b), At(c)}.Normal(); }

    bool IsFolded(uint32_t triangle) const {
        const uint32_t a = indices[3 * triangle], b = indices[3 * triangle + 1], c = indices[3 * triangle + 2];
        if (surface.Smears(a, b, c) || HasNoArea(triangle)) return true;

        const double3 normal = NormalOf(a, b, c);
        const double area = normal.Length();
        const auto wanted = double3::From(surface.FacingOf(a) + surface.FacingOf(b) + surface.FacingOf(c));
        return normal.Dot(wanted) < minCosine * area * wanted.Length();
    }

    bool HasNoArea(uint32_t triangle) const {
        const uint32_t a = indices[3 * triangle], b = indices[3 * triangle + 1], c = indices[3 * triangle + 2];
        const double area = NormalOf(a, b, c).Length();
        return area <= minAspect * std::max((At(b) - At(a)).LengthSq(), (At(c) - At(a)).LengthSq());
    }

    /// The corner at which it starts.
    uint32_t LongestEdge(uint32_t triangle) const {
        const auto lengthSq = [&](uint32_t corner) {
            return (At(indices[NextCorner(corner)]) - At(indices[corner])).LengthSq();
        };
        return std::ranges::max(CornersOf(triangle), {}, lengthSq);
    }

    void ListEdgesAround(std::span<const uint32_t> triangles) {
        isListed.assign(surface.VertexCount(), false);
        for (const uint32_t triangle : triangles) {
            for (const uint32_t corner : CornersOf(triangle)) isListed[indices[corner]] = true;
        }
        edges.clear();
        for (uint32_t corner = 0; corner < indices.size(); ++corner) {
            if (isListed[indices[corner]]) edges.push_back({{indices[corner], indices[NextCorner(corner)]}, corner});
        }
        std::ranges::sort(edges, {}, &Edge::ends);
    }

    auto EdgesBetween(uint32_t from, uint32_t to) const {
        const std::pair ends(from, to);
        const auto first = std::ranges::lower_bound(edges, ends, {}, &Edge::ends);
        return std::span(first, std::ranges::upper_bound(first, edges.end(), ends, {}, &Edge::ends));
    }

    /// Swaps the diagonal of two triangles if that makes them flatter, and then gives the other triangle.
    std::optional<uint32_t> TurnEdge(uint32_t corner) {
        const uint32_t a = indices[corner], b = indices[NextCorner(corner)], c = indices[PreviousCorner(corner)];
        if (!isListed[a] || !isListed[b] || !isListed[c]) return std::nullopt;
        const auto twins = EdgesBetween(b, a);
        if (twins.size() != 1 || EdgesBetween(a, b).size() != 1) return std::nullopt;
        const uint32_t twin = twins.front().corner, d = indices[PreviousCorner(twin)];
        if (surface.Unseamed(c) == surface.Unseamed(d) || !EdgesBetween(c, d).empty()) return std::nullopt;

        const auto flatness = [](const double3& p, const double3& q) { return p.Normalized().Dot(q.Normalized()); };
        const bool mendsSmear = surface.Smears(a, b, c) && !surface.Smears(a, d, c) && !surface.Smears(b, c, d);
        const double before = flatness(NormalOf(a, b, c), NormalOf(b, a, d)) - (mendsSmear ? smearAllowance : 0);
        if (flatness(NormalOf(a, d, c), NormalOf(b, c, d)) <= before) return std::nullopt;

        indices[NextCorner(corner)] = d;
        indices[NextCorner(twin)] = c;
        for (const uint32_t vertex : {a, b, c, d}) isListed[vertex] = false;
        return twin / 3;
    }

    const Surface& surface;
    Indices& indices;
    std::vector<Edge> edges;
    std::vector<bool> isListed;  ///< Whether `edges` holds the current edges that leave a vertex.
};

}  // namespace

void Unfold(const Surface& surface, Indices& indices) {
    Unfolder(surface, indices).Run();
}

}  // namespace mootools
