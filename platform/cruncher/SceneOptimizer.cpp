#include "platform/cruncher/SceneOptimizer.h"

#include <atomic>
#include <future>
#include <stdexcept>

#include "platform/cruncher/MultiresolutionObject.h"

namespace mootools {
namespace {

std::atomic<bool> isOpen = false;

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

    const Seams seams{.protectUvs = (mode & OPTIMIZE_PROTECT_UVS) != 0,
                      .protectNormals = (mode & OPTIMIZE_PROTECT_NORMALS) != 0,
                      .uvwTolerance = uvwTolerance,
                      .normalThreshold = normalThreshold};
    decltype(prepared) objects(source.GetNodes().size());
    ForEachIndex(objects.size(), maxThreadCount, [&](size_t i) {
        if (stop.stop_requested()) return;
        objects[i] = std::make_unique<MultiresolutionObject>(source.GetNodes()[i].GetObject(), seams);
        if (flags & SCENEOPTIMIZER_MULTIRESOLUTION) objects[i]->Precompute(stop);
    });
    if (stop.stop_requested()) return false;
    prepared = std::move(objects);
    return true;
}

void CSceneOptimizer::SetMultiresolutionRatio(double ratio) {
    ratio = std::isnan(ratio) ? 1 : std::clamp(ratio, 0.0, 1.0);
    simplified = {};
    std::vector<C3DSceneNode> nodes(prepared.size());
    ForEachIndex(nodes.size(), maxThreadCount, [&](size_t i) {
        nodes[i].SetObject(prepared[i]->AtRatio(ratio, flags & SCENEOPTIMIZER_POINT_NORMALS));
    });
    for (C3DSceneNode& node : nodes) simplified.AddNode(std::move(node));
}

const C3DScene* CSceneOptimizer::GetScene(SceneKind kind) const {
    const C3DScene& scene = kind == SceneKind::Source ? source : simplified;
    return scene.GetNodes().empty() ? nullptr : &scene;
}

}  // namespace mootools
