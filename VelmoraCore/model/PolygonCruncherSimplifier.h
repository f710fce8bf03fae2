#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "VelmoraCore/model/IMeshSimplifier.h"
#include "VelmoraCore/model/Model.h"
#include "VelmoraCore/model/WarmUpThread.h"
#include "platform/cruncher/SceneOptimizer.h"

namespace Velmora {

/// Prepares a model once for each choice of what to preserve; any level is cheap after that.
class PolygonCruncherSimplifier final : public IMeshSimplifier {
public:
    PolygonCruncherSimplifier();

    /// Cancels a running warm-up and waits for it.
    ~PolygonCruncherSimplifier() override;

    void WarmUpAssimp(const AssimpModel& model, bool preserveUvs, bool preserveNormals) override;
    void WarmUpSkp(const SkpModel& model, bool preserveUvs, bool preserveNormals) override;

    std::shared_ptr<std::vector<aiMesh>> GetSimplifiedAssimpGeometry(const AssimpModel& model, float level,
                                                                     bool preserveUvs, bool preserveNormals) override;
    std::vector<SUGeometryInputRef> GetSimplifiedSkpGeometry(const SkpModel& model,
                                                             const std::vector<SUMaterialRef>& materials, float level,
                                                             bool preserveUvs, bool preserveNormals) override;

private:
    struct PCModel {
        std::unique_ptr<mootools::CSceneOptimizer> optimizer;  ///< Set by a complete preparation only.
        uint32_t count = 0;
        std::vector<unsigned int> materialIndices;
    };

    using Preparation = std::function<void(std::stop_token)>;

    void WarmUp(bool uvs, bool normals, Preparation prepare);
    void EnsurePrepared(bool uvs, bool normals, const Preparation& prepare);
    void Reset(bool uvs, bool normals);

    void PrepareInternalAssimp(const AssimpModel& source, std::stop_token stop);
    void PrepareInternalSkp(const SkpModel& source, std::stop_token stop);
    /// `placements` gives, for each object, how often the model shows it and the largest factor by which it does;
    /// `placedSize` is the diagonal of all that the model shows.
    void PrepareInternal(std::vector<mootools::C3DExtObject> objects, const std::vector<Model::Placements>& placements,
                         double placedSize, std::stop_token stop);

    /// In the order of the prepared ones, and valid until the next call.
    std::vector<const mootools::C3DGeomObject*> GetSimplifiedObjects(float level);

    static inline int32_t _instanceCount = 0;

    // Of the current preparation, be it complete or still running.
    bool preserveUvs = false;
    bool preserveNormals = false;

    PCModel model;
    std::unique_ptr<WarmUpThread> initThread;
};

/// The optimizer that the simplifier prepares over `objects`, with its settings for what to preserve: each object
/// welded and placed as `placements` says (once, alone, where it says nothing), in a scene whose diagonal is
/// `placedSize` (0 where it is not known). Null when it was stopped.
std::unique_ptr<mootools::CSceneOptimizer> PrepareOptimizer(std::vector<mootools::C3DExtObject> objects,
                                                            const std::vector<Model::Placements>& placements,
                                                            double placedSize, bool preserveUvs, bool preserveNormals,
                                                            std::stop_token stop);

}  // namespace Velmora
