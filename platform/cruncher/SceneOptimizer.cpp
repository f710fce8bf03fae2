#include "platform/cruncher/SceneOptimizer.h"

#include <atomic>
#include <future>
#include <numeric>
#include <queue>
#include <stdexcept>

#include "platform/cruncher/Borders.h"
#include "platform/cruncher/CombinedObject.h"
#include "platform/cruncher/Extent.h"
#include "platform/cruncher/MultiresolutionObject.h"
#include "platform/cruncher/PointGrid.h"

namespace mootools {
namespace {

std::atomic<bool> isOpen = false;

/// A scene may keep this many triangles over its target where the next to go would change its shape visibly, as half of
/// a lone rectangle would: they are worth more than the count.
constexpr size_t spareTriangles = 8;

/// Keeps sums of costs finite.
constexpr double largestCost = 1e300;

/// The calling thread is one of the `threadCount`, and gets what the others throw.
template <typename Work>
void ForEachIndex(size_t count, unsigned threadCount, Work work) {
    std::atomic<size_t> next = 0;
    const auto drain = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::future<void>> others;
    while (others.size() + 1 < std::min<size_t>(threadCount, count)) {
        others.push_back(std::async(std::launch::async, drain));
    }
    drain();
    for (auto& other : others) other.get();
}

/// Where objects meet: each pair of nodes of which a point of one's border lies on a point of the other. Objects are
/// compared in their own units as they stand, which is where the parts of one model, split by material, meet.
struct Meetings {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    /// Within which points are one; 0 where the scene has no measure, and every object may meet any other.
    double reach = 0;
};

Meetings FindMeetings(std::span<const C3DSceneNode> nodes, unsigned threadCount) {
    Meetings meetings;
    if (nodes.size() < 2) return meetings;
    std::vector<std::vector<uint32_t>> borders(nodes.size());
    std::vector<double> extents(nodes.size());
    ForEachIndex(nodes.size(), threadCount, [&](size_t i) {
        borders[i] = BorderPointsOf(nodes[i].GetObject());
        extents[i] = ExtentOf(nodes[i].GetObject().GetPointList());
    });

    // Points closer than the callers tell apart, or than single precision can at the scene's size, are one.
    double reach = 0, size = 0, borderPoints = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        reach = std::max(reach, nodes[i].GetObject().GetWeldDistance());
        size = std::max(size, extents[i]);
        borderPoints += double(borders[i].size());
    }
    reach = std::max(reach, size * std::numeric_limits<float>::epsilon());
    if (!(reach > 0) || !std::isfinite(size) || size == std::numeric_limits<double>::max()) return meetings;

    meetings.reach = reach;
    PointGrid grid(size_t(borderPoints), reach);
    std::vector<uint32_t> owners;
    const auto meet = [&](uint32_t found, uint32_t node) {
        if (owners[found] != node) meetings.pairs.emplace_back(owners[found], node);
    };
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        for (const uint32_t point : borders[i]) {
            const uint32_t found = grid.FindOrAdd(nodes[i].GetObject().GetPointList()[point]);
            if (found == owners.size()) owners.push_back(i);
            meet(found, i);
        }
    }
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        for (const math::float3& point : nodes[i].GetObject().GetPointList()) {
            if (const uint32_t found = grid.Find(point); found != noIndex) meet(found, i);
        }
    }
    std::ranges::sort(meetings.pairs);
    const auto [first, last] = std::ranges::unique(meetings.pairs);
    meetings.pairs.erase(first, last);
    return meetings;
}

/// Whether two objects that meet can be simplified as one: the scene places them alike, and they have the same
/// channels.
bool AreAlike(const C3DSceneNode& a, const C3DSceneNode& b) {
    const C3DGeomObject &first = a.GetObject(), &second = b.GetObject();
    return a.GetPlacementGroup() && a.GetPlacementGroup() == b.GetPlacementGroup() &&
           a.GetPlacementCount() == b.GetPlacementCount() && a.GetPlacementScale() == b.GetPlacementScale() &&
           first.GetUVWChannel().has_value() == second.GetUVWChannel().has_value() &&
           first.GetSpecNormalChannel().has_value() == second.GetSpecNormalChannel().has_value();
}

/// The nodes of each part, in order: those that meet and that the scene shows alike make one where `joins`.
std::vector<std::vector<uint32_t>> PartsOf(std::span<const C3DSceneNode> nodes, const Meetings& meetings, bool joins) {
    std::vector<uint32_t> leaders(nodes.size());
    std::iota(leaders.begin(), leaders.end(), 0);
    const auto leaderOf = [&](uint32_t node) {
        while (leaders[node] != node) node = leaders[node] = leaders[leaders[node]];
        return node;
    };
    for (const auto& [a, b] : meetings.pairs) {
        if (!joins || !AreAlike(nodes[a], nodes[b])) continue;
        const uint32_t first = leaderOf(a), second = leaderOf(b);
        leaders[std::max(first, second)] = std::min(first, second);
    }
    std::vector<std::vector<uint32_t>> parts;
    std::vector<uint32_t> partOfLeader(nodes.size(), noIndex);
    for (uint32_t node = 0; node < nodes.size(); ++node) {
        uint32_t& part = partOfLeader[leaderOf(node)];
        if (part == noIndex) {
            part = static_cast<uint32_t>(parts.size());
            parts.emplace_back();
        }
        parts[part].push_back(node);
    }
    return parts;
}

}  // namespace

void InitMootoolsApplication() {
    isOpen = true;
}

void CloseMootoolsApplication() {
    isOpen = false;
}

CSceneOptimizer::CSceneOptimizer() = default;
CSceneOptimizer::~CSceneOptimizer() = default;

void CSceneOptimizer::SetScene(C3DScene scene) {
    parts.clear();
    simplified = {};
    source = std::move(scene);
}

bool CSceneOptimizer::Optimize(std::stop_token stop) {
    if (!isOpen) throw std::logic_error("The simplification SDK is not initialized");
    parts.clear();
    isPrecomputed = false;

    const Seams seams{.protectUvs = (mode & OPTIMIZE_PROTECT_UVS) != 0,
                      .protectNormals = (mode & OPTIMIZE_PROTECT_NORMALS) != 0,
                      .uvwTolerance = uvwTolerance,
                      .normalThreshold = normalThreshold};
    const std::span<const C3DSceneNode> nodes = source.GetNodes();
    const Meetings meetings = FindMeetings(nodes, maxThreadCount);
    // Where texture coordinates or normals are preserved, so is each object's own border, which no triangle of another
    // material crosses.
    std::vector<std::vector<uint32_t>> members = PartsOf(nodes, meetings, !seams.protectUvs && !seams.protectNormals);
    decltype(parts) prepared(members.size());
    ForEachIndex(prepared.size(), maxThreadCount, [&](size_t i) {
        if (stop.stop_requested()) return;
        std::vector<const C3DGeomObject*> objects;
        for (const uint32_t node : members[i]) objects.push_back(&nodes[node].GetObject());
        JoinedNodes& part = prepared[i];
        part.nodes = std::move(members[i]);
        part.combined = std::make_unique<const CombinedObject>(std::move(objects));
        part.object = std::make_unique<MultiresolutionObject>(part.combined->GetObject(), seams);
    });
    if (stop.stop_requested()) return false;

    // A part that meets no other may move its border where that costs its shape less than holding it. Copies of one
    // object may meet each other where the scene places them, as tiles do, which its own coordinates do not show.
    std::vector<uint32_t> partOf(nodes.size());
    for (uint32_t i = 0; i < prepared.size(); ++i) {
        for (const uint32_t node : prepared[i].nodes) partOf[node] = i;
    }
    std::vector<bool> meets(prepared.size(), meetings.reach == 0 && prepared.size() > 1);
    for (const auto& [a, b] : meetings.pairs) {
        if (partOf[a] != partOf[b]) meets[partOf[a]] = meets[partOf[b]] = true;
    }
    // A change shows once it moves a surface by a share of the whole scene, wherever it is and whatever its size.
    const auto placement = [&](const JoinedNodes& part) -> const C3DSceneNode& { return nodes[part.nodes.front()]; };
    double size = source.GetSize();
    for (size_t i = 0; i < prepared.size() && source.GetSize() == 0; ++i) {
        size = std::max(size, prepared[i].object->Extent() * placement(prepared[i]).GetPlacementScale());
    }
    for (size_t i = 0; i < prepared.size(); ++i) {
        MultiresolutionObject& object = *prepared[i].object;
        object.HoldBorder(meets[i] || placement(prepared[i]).GetPlacementCount() > 1);
        object.SetVisibleDistance(visibleShare * size / placement(prepared[i]).GetPlacementScale());
        // Where parts share the triangles, their costs are ranked together and must be on one scale, whatever their
        // size. A part alone gives up what meshoptimizer finds cheapest.
        if (prepared.size() > 1) object.SetMeasured(true);
    }
    parts = std::move(prepared);
    if (flags & SCENEOPTIMIZER_MULTIRESOLUTION) Precompute(stop);
    if (!stop.stop_requested()) return true;
    parts.clear();
    return false;
}

void CSceneOptimizer::Precompute(std::stop_token stop) {
    ForEachIndex(parts.size(), maxThreadCount, [&](size_t i) { parts[i].object->Precompute(stop); });
    if (stop.stop_requested()) return;

    stepCounts.assign(parts.size(), {});
    isShown.assign(parts.size(), true);
    isHeld.assign(parts.size(), false);
    std::vector<std::vector<Descent>> ways(parts.size());
    for (uint32_t i = 0; i < parts.size(); ++i) {
        const std::vector<MultiresolutionObject::Step> steps = parts[i].object->Steps();
        for (const auto& step : steps) stepCounts[i].push_back(step.triangles);
        isHeld[i] = !steps.back().isBare;

        // Area times squared length grows with the fourth power of the scale, and each placement shows it.
        const C3DSceneNode& node = source.GetNodes()[parts[i].nodes.front()];
        const double scale = node.GetPlacementScale(),
                     weight = scale * scale * scale * scale * double(node.GetPlacementCount());
        isShown[i] = weight > 0;
        if (!isShown[i]) continue;
        const auto costOf = [&](uint32_t k) { return std::min(steps[k].cost * weight, largestCost); };
        const auto price = [&](uint32_t from, uint32_t to) {
            return (costOf(to) - costOf(from)) / double(steps[from].triangles - steps[to].triangles);
        };
        // The lower convex hull of the cost over the triangles given up: a dear step that cheaper ones follow goes with
        // them, at their mean price per triangle, rather than hold them back.
        // Giving up all is a step of its own, whatever its price: between the last rung and nothing lies no shape that
        // its price tells of.
        std::vector<uint32_t> hull{0};
        for (uint32_t k = 1; k < steps.size(); ++k) {
            while (hull.size() > 1 && !steps[k].isBare &&
                   price(hull[hull.size() - 2], k) <= price(hull[hull.size() - 2], hull.back())) {
                hull.pop_back();
            }
            hull.push_back(k);
        }
        const double visible = visibleShare * parts[i].object->Extent();
        for (size_t h = hull.size() - 1; h > 0; --h) {
            const uint32_t from = hull[h - 1], to = hull[h];
            ways[i].push_back({price(from, to), to, from, i, steps[to].error - steps[from].error > visible});
        }
    }

    // Always the cheapest next step of any object, so that like objects go down alike rather than some whole and
    // others to nothing. The order holds for every ratio.
    const auto isDearer = [](const Descent& a, const Descent& b) { return b < a; };
    std::priority_queue<Descent, std::vector<Descent>, decltype(isDearer)> next(isDearer);
    for (std::vector<Descent>& way : ways) {
        if (!way.empty()) next.push(way.back());
    }
    descents.clear();
    while (!next.empty()) {
        const Descent descent = next.top();
        next.pop();
        descents.push_back(descent);
        std::vector<Descent>& way = ways[descent.part];
        way.pop_back();
        if (!way.empty()) next.push(way.back());
    }
    isPrecomputed = true;
}

std::vector<CSceneOptimizer::Choice> CSceneOptimizer::Choose(double ratio) const {
    std::vector<Choice> choices(parts.size());
    const auto share = [&](size_t triangles) {
        return static_cast<size_t>(std::llround(ratio * static_cast<double>(triangles)));
    };
    // What the scene does not show has no shape to lose, and no part in what the rest gives up. It keeps the share of
    // its own triangles.
    size_t kept = 0, held = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::vector<size_t>& counts = stepCounts[i];
        if (!isShown[i]) {
            const size_t wanted = share(counts.front());
            const auto step = static_cast<size_t>(std::ranges::find_if(counts, [&](size_t n) { return n < wanted; }) -
                                                  counts.begin() - 1);
            choices[i] = {step, wanted};
            continue;
        }
        kept += choices[i].triangles = counts.front();
        if (isHeld[i]) held += counts.back() - std::min(counts.back(), share(counts.front()));
    }
    const size_t target = share(kept);
    // Where protected seams hold parts above their share, the others make up for it only where that does not show:
    // they would go whole.
    const size_t fair = target + held;
    std::vector<bool> isBlocked(parts.size());

    // Takes the steps in their order until the counts add up to the target. The object that steps over it by more than
    // the slack stops short, which costs a simplification of its own.
    const size_t lowest = target - target / 100;
    for (const auto& [cost, step, from, part, isVisible] : descents) {
        if (kept <= target || (kept <= target + spareTriangles && isVisible)) break;
        if (isBlocked[part] || (isVisible && kept <= fair)) {
            isBlocked[part] = true;
            continue;
        }
        const size_t had = stepCounts[part][from], left = stepCounts[part][step];
        if (kept - (had - left) < lowest) {
            choices[part] = {from, had - (kept - target)};
            break;
        }
        choices[part] = {step, left};
        kept -= had - left;
    }
    return choices;
}

void CSceneOptimizer::SetMultiresolutionRatio(double ratio) {
    ratio = std::isnan(ratio) ? 1 : std::clamp(ratio, 0.0, 1.0);
    simplified = {};
    if (parts.empty()) return;
    if (!isPrecomputed) Precompute({});

    const std::vector<Choice> choices = Choose(ratio);
    std::vector<C3DSceneNode> nodes(source.GetNodes().size());
    ForEachIndex(parts.size(), maxThreadCount, [&](size_t i) {
        const auto [step, triangles] = choices[i];
        const JoinedNodes& part = parts[i];
        std::vector<C3DGeomObject> objects =
            part.combined->Split(part.object->At(step, triangles, flags & SCENEOPTIMIZER_POINT_NORMALS));
        for (size_t k = 0; k < part.nodes.size(); ++k) {
            C3DSceneNode& node = nodes[part.nodes[k]];
            node.SetObject(std::move(objects[k]));
            node.SetPlacementScale(source.GetNodes()[part.nodes[k]].GetPlacementScale());
            node.SetPlacementCount(source.GetNodes()[part.nodes[k]].GetPlacementCount());
        }
    });
    for (C3DSceneNode& node : nodes) simplified.AddNode(std::move(node));
}

const C3DScene* CSceneOptimizer::GetScene(SceneKind kind) const {
    const C3DScene& scene = kind == SceneKind::Source ? source : simplified;
    return scene.GetNodes().empty() ? nullptr : &scene;
}

}  // namespace mootools
