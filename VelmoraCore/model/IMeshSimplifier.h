#pragma once

#include <memory>
#include <vector>

#include <assimp/mesh.h>

#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

class AssimpModel;
class SkpModel;

/// Reduces the polygon count of one model, which must outlive it. A level is the share of triangles to remove.
class IMeshSimplifier {
public:
    virtual ~IMeshSimplifier() = default;

    /// These start the costly preparation in the background. They throw while an earlier warm-up is still pending.
    virtual void WarmUpAssimp(const AssimpModel& model, bool preserveUvs, bool preserveNormals) = 0;
    virtual void WarmUpSkp(const SkpModel& model, bool preserveUvs, bool preserveNormals) = 0;

    /// One mesh for each of the model's, made of triangles that share no vertex. Null when there is no geometry.
    virtual std::shared_ptr<std::vector<aiMesh>> GetSimplifiedAssimpGeometry(const AssimpModel& model, float level,
                                                                             bool preserveUvs,
                                                                             bool preserveNormals) = 0;

    /// One input for each of the model's collections that holds a face; the caller releases them. `materials` gives
    /// the SketchUp material for each of the model's material indices.
    virtual std::vector<SUGeometryInputRef> GetSimplifiedSkpGeometry(const SkpModel& model,
                                                                     const std::vector<SUMaterialRef>& materials,
                                                                     float level, bool preserveUvs,
                                                                     bool preserveNormals) = 0;
};

}  // namespace Velmora
