#include "platform/math/Polygon.h"

#include <set>
#include <span>
#include <tuple>

namespace math {
namespace {

/// Up to this many corners, testing every pair of edges is cheaper than sorting and allocating for a sweep.
constexpr size_t maxCornersForPairs = 12;

bool IsBefore(const double2& a, const double2& b) {
    return std::tie(a.x, a.y) < std::tie(b.x, b.y);
}

/// On which side of the line from `a` through `b` the point `c` lies: 1 to the left, -1 to the right, 0 on it.
int Side(const double2& a, const double2& b, const double2& c) {
    const double turn = (b - a).Cross(c - a);
    return (turn > 0) - (turn < 0);
}

/// An edge from its lower end to its upper one, in the order of the sweep.
struct Segment {
    double2 low;
    double2 high;
    size_t index;
};

Segment SegmentOf(const double2& from, const double2& to, size_t index) {
    return IsBefore(from, to) ? Segment{from, to, index} : Segment{to, from, index};
}

bool Cross(const Segment& a, const Segment& b) {
    return Side(a.low, a.high, b.low) * Side(a.low, a.high, b.high) < 0 &&
           Side(b.low, b.high, a.low) * Side(b.low, b.high, a.high) < 0;
}

/// Orders the segments that the sweep line cuts from bottom to top, which holds as long as none of them cross.
struct Below {
    bool operator()(const Segment* a, const Segment* b) const {
        if (a == b) return false;
        const bool aFirst = !IsBefore(b->low, a->low);
        const Segment& first = aFirst ? *a : *b;
        const Segment& later = aFirst ? *b : *a;
        int side = Side(first.low, first.high, later.low);
        if (side == 0) side = Side(first.low, first.high, later.high);
        if (side == 0) return a->index < b->index;
        return aFirst ? side > 0 : side < 0;
    }
};

/// After Shamos and Hoey: the first crossing along the sweep is between two edges that were neighbours just before.
bool SweepFindsCrossing(std::span<const Segment> segments) {
    struct Event {
        double2 point;
        bool isEnd;
        const Segment* segment;
    };
    std::vector<Event> events;
    events.reserve(2 * segments.size());
    for (const Segment& segment : segments) {
        events.push_back({segment.low, false, &segment});
        events.push_back({segment.high, true, &segment});
    }
    // At one point, edges end before others start, so that edges that meet there are never compared.
    std::ranges::sort(events, [](const Event& a, const Event& b) {
        return IsBefore(a.point, b.point) || (a.point == b.point && a.isEnd > b.isEnd);
    });

    using Status = std::set<const Segment*, Below>;
    Status status;
    std::vector<Status::iterator> positions(segments.size());
    const auto crossAt = [&](Status::iterator lower, Status::iterator upper) {
        return lower != status.end() && upper != status.end() && Cross(**lower, **upper);
    };
    for (const Event& event : events) {
        const size_t k = event.segment - segments.data();
        if (event.isEnd) {
            const auto at = positions[k];
            const auto above = std::next(at);
            if (at != status.begin() && crossAt(std::prev(at), above)) return true;
            status.erase(at);
        } else {
            const auto at = positions[k] = status.insert(event.segment).first;
            if (crossAt(at, std::next(at)) || (at != status.begin() && crossAt(std::prev(at), at))) return true;
        }
    }
    return false;
}

/// A normal of the plane through the corners, also where the halves of a crossed loop cancel out its area.
double3 SpanNormal(std::span<const float3> corners) {
    const auto offset = [&](const float3& corner) { return double3::From(corner) - double3::From(corners[0]); };
    const auto longest = [&](auto&& length) {
        return offset(*std::ranges::max_element(corners, {}, [&](const float3& c) { return length(offset(c)); }));
    };
    const double3 along = longest([](const double3& v) { return v.LengthSq(); });
    return along.Cross(longest([&](const double3& v) { return along.Cross(v).LengthSq(); }));
}

}  // namespace

double3 Polygon::NormalCCW() const {
    // Relative to the first corner, so that a small polygon far from the origin keeps its digits.
    const auto offset = [&](size_t i) { return double3::From(corners[i]) - double3::From(corners[0]); };
    double3 sum;
    for (size_t i = 2; i < corners.size(); ++i) sum += offset(i - 1).Cross(offset(i));
    return sum.Normalized();
}

bool Polygon::IsPlanar(double epsilon) const {
    const double3 normal = NormalCCW();
    return normal != double3{} && std::ranges::all_of(corners, [&](const float3& corner) {
               const double distance = normal.Dot(double3::From(corner) - double3::From(corners[0]));
               return distance * distance <= epsilon;
           });
}

bool Polygon::CrossesItself() const {
    const size_t count = corners.size();
    if (count < 4) return false;
    if (!std::ranges::all_of(corners, [](const float3& corner) { return corner.IsFinite(); })) return false;

    // Seen along the axis that the normal is closest to, the coordinates stay as exact as they were.
    double3 normal = NormalCCW();
    if (normal == double3{}) normal = SpanNormal(corners);
    const double3 steep{std::abs(normal.x), std::abs(normal.y), std::abs(normal.z)};
    const int dropped = steep.x >= steep.y && steep.x >= steep.z ? 0 : steep.y >= steep.z ? 1 : 2;
    const auto point = [&](size_t i) {
        const float3& p = corners[i % count];
        return dropped == 0 ? double2{p.y, p.z} : dropped == 1 ? double2{p.z, p.x} : double2{p.x, p.y};
    };
    const auto edge = [&](size_t i) { return SegmentOf(point(i), point(i + 1), i); };

    if (count <= maxCornersForPairs) {
        for (size_t i = 0; i + 2 < count; ++i) {
            for (size_t j = i + 2; j < count - (i == 0); ++j) {
                if (Cross(edge(i), edge(j))) return true;
            }
        }
        return false;
    }
    std::vector<Segment> segments;
    segments.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (point(i) != point(i + 1)) segments.push_back(edge(i));
    }
    return SweepFindsCrossing(segments);
}

}  // namespace math
