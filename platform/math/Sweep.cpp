// After Hertel and Mehlhorn, "Fast triangulation of simple polygons" (1983). Edges are split wherever they touch a
// corner or each other, which reduces every degenerate case to several edges meeting in one point.
#include "platform/math/Sweep.h"

#include <limits>
#include <optional>
#include <queue>
#include <set>
#include <tuple>
#include <utility>

namespace math {
namespace {

constexpr uint32_t none = std::numeric_limits<uint32_t>::max();

/// A tangle has quadratically many crossings; this keeps the work in proportion.
constexpr size_t splitsPerCorner = 8;

double Length(const double2& v) {
    return std::sqrt(v.Dot(v));
}

bool IsBefore(const double2& a, const double2& b) {
    return std::tie(a.x, a.y) < std::tie(b.x, b.y);
}

// The triangles name `corner`, not `point`: where edges cross away from their ends, it is the
// nearest of those ends.
struct Vertex {
    double2 point;
    uint32_t corner;
};

/// The chain of passed vertices that still wait for triangles, between two edges with the inside between them.
struct Front {
    uint32_t bottom;
    uint32_t top;
    uint32_t newest;
};

/// Holds the vertices of all fronts, and cuts triangles off them as they advance.
class Fronts {
public:
    Fronts(double tolerance, std::vector<Triangle>& out) : tolerance(tolerance), out(out) {}

    Front Open(const Vertex& vertex) {
        const uint32_t node = Add({vertex});
        return {node, node, node};
    }

    // Walks up from the bottom and cuts off ears that face the new vertex. With the chain 0, 1, 2
    // and vertex 3, it tries (3, 1, 0), then (3, 2, 1); if both are cut, the chain is 3, 2. At the
    // first ear that cannot be cut it stops and links the vertex there.
    void AdvanceBottom(Front& front, const Vertex& vertex) {
        uint32_t end = front.bottom;
        while (end != front.top && CutEar(vertex, nodes[nodes[end].up].vertex, nodes[end].vertex, Tip::Last)) {
            end = nodes[end].up;
        }
        front.bottom = front.newest = Add({.vertex = vertex, .up = end});
        nodes[end].down = front.bottom;
    }

    void AdvanceTop(Front& front, const Vertex& vertex) {
        uint32_t end = front.top;
        while (end != front.bottom && CutEar(vertex, nodes[end].vertex, nodes[nodes[end].down].vertex, Tip::Middle)) {
            end = nodes[end].down;
        }
        front.top = front.newest = Add({.vertex = vertex, .down = end});
        nodes[end].up = front.top;
    }

    /// Parts a front at its newest vertex, which sees whatever comes next. Gives the upper part.
    Front Split(Front& front) {
        // Both parts need the vertex as an end, hence the copy. Each keeps a stale link beyond
        // that end, which is not followed, as walks stop at `bottom` and `top`.
        const uint32_t twin = Add(nodes[front.newest]);
        const bool atTop = front.newest == front.top;
        if (!atTop) nodes[nodes[twin].up].down = twin;
        const Front upper{twin, atTop ? twin : front.top, twin};
        front.top = front.newest;
        return upper;
    }

    /// Joins two fronts that were just advanced to the same vertex.
    void Join(Front& lower, const Front& upper) {
        // The upper front's bottom is the same vertex as the lower one's top, so it is skipped. It
        // has an `up` because AdvanceBottom has just linked it.
        const uint32_t next = nodes[upper.bottom].up;
        nodes[lower.top].up = next;
        nodes[next].down = lower.top;
        lower.top = upper.top;
    }

private:
    struct Node {
        Vertex vertex;
        uint32_t down = none;
        uint32_t up = none;
    };

    enum class Tip { Middle, Last };

    uint32_t Add(Node node) {
        nodes.push_back(node);
        return static_cast<uint32_t>(nodes.size() - 1);
    }

    /// A straight tip is left for a later triangle that has an area.
    bool CutEar(const Vertex& a, const Vertex& b, const Vertex& c, Tip tip) {
        // The cross product is twice the signed area, positive when counter-clockwise. Divided by
        // the side opposite the tip, it gives the tip's height: for a (4, 0), b (2, 1), c (0, 0)
        // it is 4, and 4 / |ac| puts b at height 1. A tip is straight if it lies between its
        // neighbours and no higher than the tolerance.
        const double2 ab = b.point - a.point, ac = c.point - a.point, bc = c.point - b.point;
        const double area = ab.Cross(ac);
        const bool isStraight = tip == Tip::Middle ? ab.Dot(bc) > 0 && area <= tolerance * Length(ac)
                                                   : ac.Dot(bc) < 0 && area <= tolerance * Length(ab);
        if (area <= 0 || isStraight) return false;
        // Vertices at different points may stand for one corner. Such an ear gives no triangle but
        // still leaves the chain.
        if (a.corner != b.corner && b.corner != c.corner && c.corner != a.corner) {
            out.push_back({a.corner, b.corner, c.corner});
        }
        return true;
    }

    double tolerance;
    std::vector<Triangle>& out;
    std::vector<Node> nodes;
};

struct Edge {
    Edge(const Vertex& from, const Vertex& to) : from(from), to(to), length(Length(to.point - from.point)) {}

    /// The signed distance of a point from the edge's line.
    double HeightOf(const double2& point) const { return (to.point - from.point).Cross(point - from.point) / length; }
    double Angle() const { return std::atan2(to.point.y - from.point.y, to.point.x - from.point.x); }

    Vertex from;
    Vertex to;
    double length;
    mutable std::optional<Front> above;  ///< Set when the inside lies above.
};

/// Edges are placed by hint and never compared with each other, so rounding cannot upset their order.
struct BottomToTop {
    using is_transparent = void;

    bool operator()(const Edge&, const Edge&) const { return false; }
    // A search by point thus finds the lowest edge that the point is not clearly above, which may
    // be one it touches.
    bool operator()(const Edge& edge, const double2& point) const { return edge.HeightOf(point) > tolerance; }

    double tolerance;
};

struct Event {
    Vertex vertex;
    bool isCrossing = false;

    // Reversed, since a priority queue hands out its largest element first.
    bool operator<(const Event& other) const { return IsBefore(other.vertex.point, vertex.point); }
};

class Sweep {
public:
    Sweep(std::span<const double2> corners, std::span<const uint32_t> holeStarts, double tolerance,
          std::vector<Triangle>& out)
        : corners(corners),
          tolerance(tolerance),
          neighbours(corners.size()),
          passed(corners.size()),
          edges(BottomToTop{tolerance}),
          fronts(tolerance, out) {
        uint32_t start = 0;
        // With 7 corners and a hole start of 4, the loops are 0 to 3 and 4 to 6.
        for (const uint32_t end : holeStarts) AddLoop(std::exchange(start, end), end);
        AddLoop(start, static_cast<uint32_t>(corners.size()));
    }

    bool Run() {
        while (!events.empty() && splits <= splitsPerCorner * corners.size()) {
            if (!Pass(TakeNextVertex())) return false;
        }
        return events.empty() && edges.empty();
    }

private:
    using Edges = std::multiset<Edge, BottomToTop>;

    void AddLoop(uint32_t start, uint32_t end) {
        for (uint32_t i = start; i < end; ++i) {
            neighbours[i] = {i == start ? end - 1 : i - 1, i + 1 == end ? start : i + 1};
            events.push({{corners[i], i}});
        }
    }

    /// Takes all events at the next point as one vertex, and lists the edges that start there.
    Vertex TakeNextVertex() {
        Vertex vertex = events.top().vertex;
        coincident.clear();
        for (; !events.empty() && Length(events.top().vertex.point - vertex.point) <= tolerance / 2; events.pop()) {
            if (events.top().isCrossing) continue;
            coincident.push_back(events.top().vertex.corner);
            passed[coincident.back()] = true;
        }
        if (!coincident.empty()) vertex.corner = std::ranges::min(coincident);

        starting.clear();
        // All coincident corners are marked as passed by now, so an edge between two of them
        // vanishes, and other edges start at whichever end is reached first.
        for (const uint32_t corner : coincident) {
            for (const uint32_t other : neighbours[corner]) {
                if (!passed[other]) starting.emplace_back(vertex, Vertex{corners[other], other});
            }
        }
        return vertex;
    }

    bool Pass(const Vertex& vertex) {
        auto next = edges.lower_bound(vertex.point);
        Front* const below = next != edges.begin() && std::prev(next)->above ? &*std::prev(next)->above : nullptr;

        std::optional<Front> above;
        size_t ending = 0;
        // Each edge that touches the vertex is taken out. If its far end is still ahead, the rest
        // starts anew from here, which splits it. Fronts between two such edges are finished by
        // the advance; the one above the uppermost goes on in `above`.
        for (; next != edges.end() && next->HeightOf(vertex.point) >= -tolerance; next = edges.erase(next), ++ending) {
            above = next->above;
            if (above) fronts.AdvanceBottom(*above, vertex);
            if (passed[next->to.corner]) continue;
            starting.emplace_back(vertex, next->to);
            ++splits;
        }
        // Closed loops give a vertex an even number of edges: a corner touching the middle of
        // another edge has that edge ending, its rest starting and two of its own, 4 in all. With
        // an odd number, inside and outside would no longer alternate.
        if ((ending + starting.size()) % 2 != 0) return false;
        if (ending + starting.size() == 0) return true;

        // The inside lies just below. If no edge ends here, the vertex lies within a front and
        // parts it; if none starts, the fronts below and above it become one.
        if (below) {
            if (ending == 0) {
                above = fronts.Split(*below);
                fronts.AdvanceBottom(*above, vertex);
            }
            fronts.AdvanceTop(*below, vertex);
            if (starting.empty()) fronts.Join(*below, *above);
        }
        InsertStarting(vertex, next, below != nullptr, above);
        return true;
    }

    void InsertStarting(const Vertex& vertex, Edges::iterator next, bool inside, const std::optional<Front>& topmost) {
        // From bottom to top. Each insertion goes right before `next`, so the edges keep this
        // order in the set, and inside and outside alternate from one to the next.
        std::ranges::sort(starting, {}, &Edge::Angle);
        for (Edge& edge : starting) {
            inside = !inside;
            if (inside) edge.above = &edge == &starting.back() ? *topmost : fronts.Open(vertex);
            const auto inserted = edges.insert(next, edge);
            if (&edge == &starting.front()) WatchForCrossingBelow(inserted, vertex.point);
        }
        // Starting edges meet at the vertex, so only the outer pairs need watching. Without any,
        // this checks the two edges that the ended ones had kept apart.
        WatchForCrossingBelow(next, vertex.point);
    }

    void WatchForCrossingBelow(Edges::iterator upper, const double2& now) {
        if (upper == edges.begin() || upper == edges.end()) return;
        const Edge& lower = *std::prev(upper);
        const bool lowerEndsFirst = IsBefore(lower.to.point, upper->to.point);
        const Edge& shorter = lowerEndsFirst ? lower : *upper;
        const Edge& longer = lowerEndsFirst ? *upper : lower;

        const double atStart = longer.HeightOf(shorter.from.point), atEnd = longer.HeightOf(shorter.to.point);
        if ((lowerEndsFirst ? atEnd : -atEnd) <= tolerance || atStart * atEnd >= 0) return;
        // If the shorter edge starts at height -1 and ends at 3, the crossing is at -1 / (-1 - 3),
        // a quarter of the way along it.
        const double2 point =
            shorter.from.point + (shorter.to.point - shorter.from.point) * (atStart / (atStart - atEnd));
        if (!IsBefore(now, point)) return;

        const auto distance = [&](uint32_t corner) { return Length(corners[corner] - point); };
        const auto ends = {shorter.from.corner, shorter.to.corner, longer.from.corner, longer.to.corner};
        events.push({.vertex = {point, *std::ranges::min_element(ends, {}, distance)}, .isCrossing = true});
    }

    std::span<const double2> corners;
    double tolerance;
    std::vector<std::array<uint32_t, 2>> neighbours;
    std::vector<bool> passed;
    std::priority_queue<Event> events;
    Edges edges;  ///< Those that the sweep line cuts.
    Fronts fronts;
    size_t splits = 0;
    std::vector<uint32_t> coincident;
    // Filled by TakeNextVertex, extended by Pass with the rests of split edges, and used up by
    // InsertStarting.
    std::vector<Edge> starting;
};

}  // namespace

bool TriangulateBySweep(std::span<const double2> corners, std::span<const uint32_t> holeStarts, double tolerance,
                        std::vector<Triangle>& out) {
    const size_t before = out.size();
    if (Sweep(corners, holeStarts, tolerance, out).Run()) return true;
    // Triangles are appended during the sweep, so after a failure the list is cut back to what the
    // caller had.
    out.resize(before);
    return false;
}

}  // namespace math
