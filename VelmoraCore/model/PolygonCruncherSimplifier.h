#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "VelmoraCore/model/IMeshSimplifier.h"

namespace mootools {
class C3DExtObject;
class C3DGeomObject;
class CSceneOptimizer;
}  // namespace mootools

namespace Velmora {

class WarmUpThread;

/// Prepares a model once for each choice of what to preserve; any level is cheap after that.
class PolygonCruncherSimplifier final : public IMeshSimplifier {
public:
    PolygonCruncherSimplifier();

    /// Cancels a running warm-up and waits for it.
    ~PolygonCruncherSimplifier() override;

    void WarmUpAssimp(const AssimpModel& model, bool preserveUvs, bool preserveNormals) override;
    void WarmUpSkp(const SkpModel& model, bool preserveUvs) override;

    std::shared_ptr<std::vector<aiMesh>> GetSimplifiedAssimpGeometry(const AssimpModel& model, float level,
                                                                     bool preserveUvs, bool preserveNormals) override;
    std::vector<SUGeometryInputRef> GetSimplifiedSkpGeometry(const SkpModel& model,
                                                             const std::vector<SUMaterialRef>& materials, float level,
                                                             bool preserveUvs) override;

private:
    struct PCModel {
        std::unique_ptr<mootools::CSceneOptimizer> optimizer;  ///< Set by a complete preparation only.
        uint32_t count = 0;
        std::vector<unsigned int> materialIndices;
    };

    bool preserveUvs = false;
    bool preserveNormals = false;
    PCModel model;
    std::unique_ptr<WarmUpThread> initThread;
};

}  // namespace Velmora
