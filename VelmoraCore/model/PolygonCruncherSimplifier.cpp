/*
 * Simplifies Assimp and SketchUp models through one optimizer, which is prepared once and then
 * asked for any number of levels. Both kinds of source are turned into a list of SDK objects, and
 * from there share the path through `PrepareInternal` and `PrepareOptimizer`. A warm-up runs that
 * path on a thread of its own; a request for geometry first joins or cancels it, and prepares on
 * the calling thread if no matching result is there. The thread and its owner share `model` and
 * the two flags without a lock, so the owner must end the thread before it touches them. Results
 * are matched to their sources by index, so the order of objects must hold throughout.
 */
#include "VelmoraCore/model/PolygonCruncherSimplifier.h"

#include <stdexcept>

#include "VelmoraCore/model/AssimpModel.h"
#include "VelmoraCore/model/CruncherAssimp.h"
#include "VelmoraCore/model/CruncherSkp.h"
#include "VelmoraCore/model/SkpModel.h"
#include "apputil/Logger.h"

namespace Velmora {
namespace {

using BrennickUtil::Logger;
using mootools::CSceneOptimizer;

constexpr double weldDistance = 0.001;
// This tolerance and the normal threshold reach the optimizer only when the matching preserve flag
// is set.
constexpr float uvwTolerance = 0.0001f;
constexpr double normalThreshold = 0.1f;
constexpr unsigned optimizerThreads = 2;

/// For a destructor.
void LogIfPossible(std::string_view message) noexcept try { Logger::Get()->info(message); } catch (...) {
}

std::unique_ptr<CSceneOptimizer> MakeOptimizer(bool preserveUvs, bool preserveNormals) {
    auto optimizer = std::make_unique<CSceneOptimizer>();
    // Multiresolution is what lets `GetSimplifiedObjects` move to another ratio without a new call
    // of `Optimize`.
    optimizer->SetFlag(mootools::SCENEOPTIMIZER_MULTIRESOLUTION, true);
    optimizer->SetFlag(mootools::SCENEOPTIMIZER_POINT_NORMALS, true);

    uint32_t mode = mootools::OPTIMIZE_STANDARD;
    if (preserveUvs) {
        mode |= mootools::OPTIMIZE_PROTECT_UVS;
        optimizer->SetUVWTolerance(uvwTolerance);
    }
    if (preserveNormals) {
        mode |= mootools::OPTIMIZE_PROTECT_NORMALS;
        optimizer->SetNormalThreshold(normalThreshold);
    }
    // The mode is a set of bits that is handed over once, after both choices have been added to
    // it.
    optimizer->SetOptimizeMode(mode);
    optimizer->SetMaxThreadCount(optimizerThreads);
    return optimizer;
}

}  // namespace

PolygonCruncherSimplifier::PolygonCruncherSimplifier() {
    // The SDK is shared by all instances: the first one opens it and the last one closes it. The
    // count rises only after the start, so a start that throws leaves it at 0 and the next
    // instance tries again.
    if (_instanceCount < 1) {
        Logger::Get()->info("Initializing the simplification SDK...");
        mootools::InitMootoolsApplication();
        Logger::Get()->info("Simplification SDK initialized");
    }
    ++_instanceCount;
}

PolygonCruncherSimplifier::~PolygonCruncherSimplifier() {
    // The warm-up must end before the count drops, since it still fills `model` and works with the
    // SDK that the last instance closes below.
    initThread.reset();
    if (--_instanceCount > 0) return;
    LogIfPossible("Closing the simplification SDK...");
    mootools::CloseMootoolsApplication();
    LogIfPossible("Simplification SDK closed");
}

void PolygonCruncherSimplifier::WarmUpAssimp(const AssimpModel& source, bool uvs, bool normals) {
    // The thread keeps a reference to `source` and no copy. The flags are not captured: the
    // preparation reads them from the members that `Reset` has set.
    WarmUp(uvs, normals, [this, &source](std::stop_token stop) { PrepareInternalAssimp(source, stop); });
}

void PolygonCruncherSimplifier::WarmUpSkp(const SkpModel& source, bool uvs, bool normals) {
    WarmUp(uvs, normals, [this, &source](std::stop_token stop) { PrepareInternalSkp(source, stop); });
}

std::shared_ptr<std::vector<aiMesh>> PolygonCruncherSimplifier::GetSimplifiedAssimpGeometry(const AssimpModel& source,
                                                                                            float level, bool uvs,
                                                                                            bool normals) {
    EnsurePrepared(uvs, normals, [&](std::stop_token stop) { PrepareInternalAssimp(source, stop); });
    const auto objects = GetSimplifiedObjects(level);
    // Null covers both a level without a scene and a model without meshes.
    if (objects.empty()) return nullptr;

    auto meshes = std::make_shared<std::vector<aiMesh>>(model.count);
    for (size_t i = 0; i < model.count; ++i) {
        // Object i belongs to source mesh i. The objects are owned by the optimizer and change
        // with the next level, so they are converted here before anything else can ask for one.
        ToAssimp(*objects.at(i), (*meshes)[i]);
        (*meshes)[i].mMaterialIndex = model.materialIndices.at(i);
    }
    return meshes;
}

std::vector<SUGeometryInputRef> PolygonCruncherSimplifier::GetSimplifiedSkpGeometry(
    const SkpModel& source, const std::vector<SUMaterialRef>& materials, float level, bool uvs, bool normals) {
    EnsurePrepared(uvs, normals, [&](std::stop_token stop) { PrepareInternalSkp(source, stop); });

    // Until the end, `owned` releases the inputs if a later conversion throws. `inputs` gets its
    // full size before the first `Disown`, so no allocation can fail once ownership has begun to
    // pass to the caller.
    std::vector<SkpUtil::OwnedGeometryInput> owned;
    for (const auto* object : GetSimplifiedObjects(level)) owned.push_back(ToSkp(*object, materials));
    std::vector<SUGeometryInputRef> inputs(owned.size());
    std::ranges::transform(owned, inputs.begin(), &SkpUtil::OwnedGeometryInput::Disown);
    return inputs;
}

void PolygonCruncherSimplifier::WarmUp(bool uvs, bool normals, Preparation prepare) {
    // A warm-up that has finished still counts as pending until a request for geometry takes
    // `initThread` down.
    if (initThread) throw std::runtime_error("Init thread already instantiated");
    // This must come before the thread starts, which reads the flags and appends to `model` from
    // then on.
    Reset(uvs, normals);
    initThread = std::make_unique<WarmUpThread>(std::move(prepare));
}

void PolygonCruncherSimplifier::EnsurePrepared(bool uvs, bool normals, const Preparation& prepare) {
    // A warm-up for other flags is not worth waiting for.
    const bool flagsAgree = uvs == preserveUvs && normals == preserveNormals;
    // With matching flags it pays to wait for the result; otherwise the reset below cancels the
    // thread. Either way no thread is left when `model` is read next.
    if (initThread && flagsAgree) initThread->Join();
    initThread.reset();

    // The optimizer is the sign of a complete preparation. A stopped one may leave material
    // indices behind without it, and `Reset` clears them, or the new ones would be appended after
    // the old.
    if (flagsAgree && model.optimizer) return;
    Reset(uvs, normals);
    // An empty stop token never asks for a stop, so this preparation cannot be cancelled.
    prepare({});
}

void PolygonCruncherSimplifier::Reset(bool uvs, bool normals) {
    preserveUvs = uvs;
    preserveNormals = normals;
    model = {};
}

void PolygonCruncherSimplifier::PrepareInternalAssimp(const AssimpModel& source, std::stop_token stop) {
    Logger::Get()->info("Preparing simplification...");
    std::vector<mootools::C3DExtObject> objects;
    // A stop leaves the list short, but nothing is made of it: `PrepareOptimizer` gives null for a
    // stopped run.
    for (size_t i = 0; i < source.GetMeshCount() && !stop.stop_requested(); ++i) {
        const aiMesh& mesh = *source.GetMesh(i);
        objects.push_back(FromAssimp(mesh, preserveNormals));
        model.materialIndices.push_back(mesh.mMaterialIndex);
    }
    // A mesh that no node places is not shown, and its shape costs nothing.
    PrepareInternal(std::move(objects), source.MeshPlacements(), source.PlacedSize(), stop);
}

void PolygonCruncherSimplifier::PrepareInternalSkp(const SkpModel& source, std::stop_token stop) {
    Logger::Get()->info("Preparing simplification...");
    // SketchUp faces refer to materials by entity ID, while the simplified objects are later
    // matched to `materials` by index.
    const std::map<int, size_t> materialIdToIndex = source.GetSkpMaterialEntityIDsToIndices();
    std::vector<mootools::C3DExtObject> objects;
    for (const SUEntitiesRef entities : source.GetSkpEntitiesCollections(true)) {
        objects.push_back(FromSkp(entities, materialIdToIndex, preserveNormals, stop));
    }
    // Placements are paired with objects by position, so both calls on `source` must list the
    // collections in the same order.
    PrepareInternal(std::move(objects), source.GetSkpCollectionPlacements(), source.PlacedSize(), stop);
}

void PolygonCruncherSimplifier::PrepareInternal(std::vector<mootools::C3DExtObject> objects,
                                                const std::vector<Model::Placements>& placements, double placedSize,
                                                std::stop_token stop) {
    // The count is taken first, because the objects are moved away in the next statement.
    const auto count = static_cast<uint32_t>(objects.size());
    auto optimizer =
        PrepareOptimizer(std::move(objects), placements, placedSize, preserveUvs, preserveNormals, std::move(stop));
    // `model` then stays without an optimizer, and the next request prepares afresh.
    if (!optimizer) return;
    if (!optimizer->GetScene(CSceneOptimizer::SceneKind::Source)) {
        Logger::Get()->error("Initial simplification returned no geometry");
    }
    model.count = count;
    model.optimizer = std::move(optimizer);
    Logger::Get()->info("Simplification prepared");
}

std::vector<const mootools::C3DGeomObject*> PolygonCruncherSimplifier::GetSimplifiedObjects(float level) {
    // The level is the share to remove and the SDK wants the share to keep: level 0.75 sets the
    // ratio 0.25.
    model.optimizer->SetMultiresolutionRatio(1.0f - level);
    const mootools::C3DScene* scene = model.optimizer->GetScene(CSceneOptimizer::SceneKind::Simplified);
    if (!scene) {
        Logger::Get()->error("Simplification level {} returned no geometry", level);
        return {};
    }

    std::vector<const mootools::C3DGeomObject*> objects;
    objects.reserve(model.count);
    for (const mootools::C3DSceneNode& node : scene->GetNodes()) objects.push_back(&node.GetObject());
    return objects;
}

std::unique_ptr<CSceneOptimizer> PrepareOptimizer(std::vector<mootools::C3DExtObject> objects,
                                                  const std::vector<Model::Placements>& placements, double placedSize,
                                                  bool preserveUvs, bool preserveNormals, std::stop_token stop) {
    mootools::C3DScene scene;
    scene.SetSize(placedSize);
    for (size_t i = 0; i < objects.size(); ++i) {
        // The stop is checked before each object, so a cancelled warm-up ends after one weld at
        // most and not after the whole list.
        if (stop.stop_requested()) return nullptr;
        // Welding has to happen here, as the object is moved into its node two steps on.
        objects[i].Weld3DPoints(weldDistance);
        mootools::C3DSceneNode node;
        node.SetObject(std::move(objects[i]));
        // Objects beyond the end of `placements` keep the node's defaults: with five objects and
        // three placements, these are objects 3 and 4.
        if (i < placements.size()) {
            node.SetPlacementScale(placements[i].largestScale);
            node.SetPlacementCount(placements[i].count);
            node.SetPlacementGroup(placements[i].group);
        }
        scene.AddNode(std::move(node));
    }

    auto optimizer = MakeOptimizer(preserveUvs, preserveNormals);
    optimizer->SetScene(std::move(scene));
    // `Optimize` gets the token as well, and a run that it does not complete is dropped whole, so
    // the caller never holds a half-prepared optimizer.
    if (!optimizer->Optimize(stop)) return nullptr;
    return optimizer;
}

}  // namespace Velmora
