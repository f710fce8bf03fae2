#include "platform/cruncher/SceneOptimizer.h"

#include <atomic>
#include <future>
#include <stdexcept>

#include "platform/cruncher/MultiresolutionObject.h"

namespace mootools {
namespace {

std::atomic<bool> isOpen = false;

/// A scene may keep this many triangles over its target where the next to go would change its shape visibly, as half of
/// a lone rectangle would: they are worth more than the count.
constexpr size_t spareTriangles = 8;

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
    descents.clear();
    for (uint32_t i = 0; i < prepared.size(); ++i) {
        const double scale = source.GetNodes()[i].GetPlacementScale();
        const double visible = visibleShare * prepared[i]->Extent();
        const std::vector<MultiresolutionObject::Step> steps = prepared[i]->Steps();
        for (uint32_t k = 0; k < steps.size(); ++k) {
            stepCounts[i].push_back(steps[k].triangles);
            // Unseen, an object's shape costs nothing; yet it goes step by step, as a seen one does.
            const double error = scale > 0 ? steps[k].error * scale : 0;
            if (k > 0) descents.push_back({error, i, k, steps[k].error - steps[k - 1].error > visible});
        }
    }
    std::ranges::sort(descents);
    isPrecomputed = true;
}

std::vector<CSceneOptimizer::Choice> CSceneOptimizer::Choose(double ratio) const {
    std::vector<Choice> choices(prepared.size());
    size_t kept = 0;
    for (size_t i = 0; i < prepared.size(); ++i) kept += choices[i].triangles = stepCounts[i].front();
    const auto target = static_cast<size_t>(std::llround(ratio * static_cast<double>(kept)));

    // Walks the one error bound up until the counts add up to the target. The object that steps over it by more than
    // the slack stops short, which costs a simplification of its own.
    const size_t lowest = target - target / 100;
    for (const auto& [error, object, step, isVisible] : descents) {
        if (kept <= target || (kept <= target + spareTriangles && isVisible)) break;
        const size_t from = stepCounts[object][step - 1], to = stepCounts[object][step];
        if (kept - (from - to) < lowest) {
            choices[object] = {step - 1, from - (kept - target)};
            break;
        }
        choices[object] = {step, to};
        kept -= from - to;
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
    });
    for (C3DSceneNode& node : nodes) simplified.AddNode(std::move(node));
}

const C3DScene* CSceneOptimizer::GetScene(SceneKind kind) const {
    const C3DScene& scene = kind == SceneKind::Source ? source : simplified;
    return scene.GetNodes().empty() ? nullptr : &scene;
}

}  // namespace mootools
