#include "platform/cruncher/SceneOptimizer.h"

#include <atomic>
#include <future>
#include <queue>
#include <stdexcept>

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

/// For each object, whether a point of its border lies on a point of another object. Objects are compared in their own
/// units as they stand, which is where the parts of one model, split by material, meet.
std::vector<bool> FindMeetingBorders(std::span<const std::unique_ptr<MultiresolutionObject>> objects) {
    std::vector<bool> meets(objects.size(), objects.size() > 1);
    if (objects.size() < 2) return meets;

    // Points closer than the callers tell apart, or than single precision can at the scene's size, are one.
    double reach = 0, size = 0, borderPoints = 0;
    for (const auto& object : objects) {
        reach = std::max(reach, object->GetSurface().GetObject().GetWeldDistance());
        size = std::max(size, object->Extent());
        borderPoints += double(object->GetSurface().BorderPoints().size());
    }
    reach = std::max(reach, size * std::numeric_limits<float>::epsilon());
    if (!(reach > 0) || !std::isfinite(size)) return meets;

    meets.assign(objects.size(), false);
    PointGrid grid(size_t(borderPoints), reach);
    std::vector<uint32_t> owners;
    for (uint32_t i = 0; i < objects.size(); ++i) {
        const Surface& surface = objects[i]->GetSurface();
        for (const uint32_t point : surface.BorderPoints()) {
            const uint32_t found = grid.FindOrAdd(surface.GetObject().GetPointList()[point]);
            if (found == owners.size()) owners.push_back(i);
            if (owners[found] != i) meets[i] = meets[owners[found]] = true;
        }
    }
    for (uint32_t i = 0; i < objects.size(); ++i) {
        for (const math::float3& point : objects[i]->GetSurface().GetObject().GetPointList()) {
            const uint32_t found = grid.Find(point);
            if (found != noIndex && owners[found] != i) meets[owners[found]] = true;
        }
    }
    return meets;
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
    prepared.clear();
    simplified = {};
    source = std::move(scene);
}

bool CSceneOptimizer::Optimize(std::stop_token stop) {
    if (!isOpen) throw std::logic_error("The simplification SDK is not initialized");
    prepared.clear();
    isPrecomputed = false;

    const Seams seams{.protectUvs = (mode & OPTIMIZE_PROTECT_UVS) != 0,
                      .protectNormals = (mode & OPTIMIZE_PROTECT_NORMALS) != 0,
                      .uvwTolerance = uvwTolerance,
                      .normalThreshold = normalThreshold};
    decltype(prepared) objects(source.GetNodes().size());
    ForEachIndex(objects.size(), maxThreadCount, [&](size_t i) {
        if (stop.stop_requested()) return;
        objects[i] = std::make_unique<MultiresolutionObject>(source.GetNodes()[i].GetObject(), seams);
    });
    if (stop.stop_requested()) return false;
    // An object that meets no other may move its border where that costs its shape less than holding it. Copies of one
    // object may meet each other where the scene places them, as tiles do, which its own coordinates do not show.
    const std::vector<bool> meets = FindMeetingBorders(objects);
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->HoldBorder(meets[i] || source.GetNodes()[i].GetPlacementCount() > 1);
    }
    // A change shows once it moves a surface by a share of the whole scene, wherever it is and whatever its size.
    double size = source.GetSize();
    for (size_t i = 0; i < objects.size() && source.GetSize() == 0; ++i) {
        size = std::max(size, objects[i]->Extent() * source.GetNodes()[i].GetPlacementScale());
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->SetVisibleDistance(visibleShare * size / source.GetNodes()[i].GetPlacementScale());
    }
    // Where objects share the triangles, their costs are ranked together and must be on one scale, whatever their
    // size. An object alone gives up what meshoptimizer finds cheapest.
    if (objects.size() > 1) {
        for (const auto& object : objects) object->SetMeasured(true);
    }
    prepared = std::move(objects);
    if (flags & SCENEOPTIMIZER_MULTIRESOLUTION) Precompute(stop);
    if (!stop.stop_requested()) return true;
    prepared.clear();
    return false;
}

void CSceneOptimizer::Precompute(std::stop_token stop) {
    ForEachIndex(prepared.size(), maxThreadCount, [&](size_t i) { prepared[i]->Precompute(stop); });
    if (stop.stop_requested()) return;

    stepCounts.assign(prepared.size(), {});
    isShown.assign(prepared.size(), true);
    std::vector<std::vector<Descent>> ways(prepared.size());
    for (uint32_t i = 0; i < prepared.size(); ++i) {
        const std::vector<MultiresolutionObject::Step> steps = prepared[i]->Steps();
        for (const auto& step : steps) stepCounts[i].push_back(step.triangles);

        // Area times squared length grows with the fourth power of the scale, and each placement shows it.
        const C3DSceneNode& node = source.GetNodes()[i];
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
        const double visible = visibleShare * prepared[i]->Extent();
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
        std::vector<Descent>& way = ways[descent.object];
        way.pop_back();
        if (!way.empty()) next.push(way.back());
    }
    isPrecomputed = true;
}

std::vector<CSceneOptimizer::Choice> CSceneOptimizer::Choose(double ratio) const {
    std::vector<Choice> choices(prepared.size());
    const auto share = [&](size_t triangles) {
        return static_cast<size_t>(std::llround(ratio * static_cast<double>(triangles)));
    };
    // What the scene does not show has no shape to lose, and no part in what the rest gives up. It keeps the share of
    // its own triangles.
    size_t kept = 0;
    for (size_t i = 0; i < prepared.size(); ++i) {
        const std::vector<size_t>& counts = stepCounts[i];
        if (!isShown[i]) {
            const size_t wanted = share(counts.front());
            const auto step = static_cast<size_t>(std::ranges::find_if(counts, [&](size_t n) { return n < wanted; }) -
                                                  counts.begin() - 1);
            choices[i] = {step, wanted};
            continue;
        }
        kept += choices[i].triangles = counts.front();
    }
    const size_t target = share(kept);

    // Takes the steps in their order until the counts add up to the target. The object that steps over it by more than
    // the slack stops short, which costs a simplification of its own.
    const size_t lowest = target - target / 100;
    for (const auto& [cost, step, from, object, isVisible] : descents) {
        if (kept <= target || (kept <= target + spareTriangles && isVisible)) break;
        const size_t had = stepCounts[object][from], left = stepCounts[object][step];
        if (kept - (had - left) < lowest) {
            choices[object] = {from, had - (kept - target)};
            break;
        }
        choices[object] = {step, left};
        kept -= had - left;
    }
    return choices;
}

void CSceneOptimizer::SetMultiresolutionRatio(double ratio) {
    ratio = std::isnan(ratio) ? 1 : std::clamp(ratio, 0.0, 1.0);
    simplified = {};
    if (prepared.empty()) return;
    if (!isPrecomputed) Precompute({});

    const std::vector<Choice> choices = Choose(ratio);
    std::vector<C3DSceneNode> nodes(prepared.size());
    ForEachIndex(nodes.size(), maxThreadCount, [&](size_t i) {
        const auto [step, triangles] = choices[i];
        nodes[i].SetObject(prepared[i]->At(step, triangles, flags & SCENEOPTIMIZER_POINT_NORMALS));
        nodes[i].SetPlacementScale(source.GetNodes()[i].GetPlacementScale());
        nodes[i].SetPlacementCount(source.GetNodes()[i].GetPlacementCount());
    });
    for (C3DSceneNode& node : nodes) simplified.AddNode(std::move(node));
}

const C3DScene* CSceneOptimizer::GetScene(SceneKind kind) const {
    const C3DScene& scene = kind == SceneKind::Source ? source : simplified;
    return scene.GetNodes().empty() ? nullptr : &scene;
}

}  // namespace mootools
