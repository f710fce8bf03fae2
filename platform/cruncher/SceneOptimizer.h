#pragma once

#include <memory>
#include <stop_token>

#include "platform/cruncher/Scene.h"

namespace mootools {

class CombinedObject;
class MultiresolutionObject;

/// Optimizers work only between these two calls.
void InitMootoolsApplication();
void CloseMootoolsApplication();

enum SceneOptimizerFlag : uint32_t {
    /// Simplified objects carry a point-normal channel, from their specified normals or else from their shape.
    SCENEOPTIMIZER_POINT_NORMALS = 0x4,
    /// `Optimize` does the costly work for all ratios in advance.
    SCENEOPTIMIZER_MULTIRESOLUTION = 0x20000,
};

enum OptimizeMode : uint32_t {
    /// Borders hold their shape, and so do those between materials for as long as the ratio allows.
    OPTIMIZE_STANDARD = 0xC00420,
    /// Seams in these channels stay, even if more triangles than asked for must stay with them.
    OPTIMIZE_PROTECT_UVS = 0x800,
    OPTIMIZE_PROTECT_NORMALS = 0x30000,
};

/// Simplifies a scene as a whole: the triangles that go are those whose removal moves the surface least, measured in
/// the scene's units, so a dense mesh gives up its triangles before a flat panel or a box loses its shape. The same
/// input gives the same output. An object keeps its place in the scene, and at least one triangle of each material ID.
class CSceneOptimizer {
public:
    enum class SceneKind { Source = 16, Simplified = 288 };

    CSceneOptimizer();
    ~CSceneOptimizer();

    void SetScene(C3DScene scene);
    void SetFlag(SceneOptimizerFlag flag, bool on) { flags = on ? flags | flag : flags & ~flag; }
    void SetOptimizeMode(uint32_t newMode) { mode = newMode; }
    void SetMaxThreadCount(unsigned count) { maxThreadCount = count; }

    /// Texture coordinates further apart than this make a seam.
    void SetUVWTolerance(float tolerance) { uvwTolerance = tolerance; }

    /// Specified normals further apart than this, in radians, make a seam.
    void SetNormalThreshold(double angle) { normalThreshold = angle; }

    /// Prepares the scene with the settings made so far. Gives false, with nothing prepared, when it was stopped.
    bool Optimize(std::stop_token stop = {});

    /// Makes the simplified scene with that share of the scene's triangles, or a few more where each of them would
    /// cost the shape more than anything else, and one more for each object that gives up all others. An object that
    /// the scene does not show keeps that share of its own.
    /// It is clamped to 0..1, and NaN keeps all.
    void SetMultiresolutionRatio(double ratio);

    /// Null until it was made, and for a scene without objects. The next ratio replaces the simplified scene.
    const C3DScene* GetScene(SceneKind kind) const;

private:
    /// Where a part may go from one step to a later one, and what each triangle that goes costs the scene. Alike
    /// parts take their steps in turn.
    struct Descent {
        double cost;  ///< Per triangle, in the scene's units to the fourth power.
        uint32_t step;
        uint32_t from;  ///< The step before, which may be more than one step up.
        uint32_t part;
        bool isVisible;  ///< Whether it changes the part's shape in a way that shows.

        auto operator<=>(const Descent&) const = default;
    };

    /// A part of the scene: the nodes whose objects are simplified as one, the one object that they make, and that
    /// object prepared.
    struct JoinedNodes {
        std::vector<uint32_t> nodes;
        std::unique_ptr<const CombinedObject> combined;
        std::unique_ptr<MultiresolutionObject> object;
    };

    /// How far each part is simplified: to about `triangles`, taken from step `step`.
    struct Choice {
        size_t step = 0;
        size_t triangles = 0;
    };

    void Precompute(std::stop_token stop);
    std::vector<Choice> Choose(double ratio) const;

    uint32_t flags = 0;
    uint32_t mode = OPTIMIZE_STANDARD;
    unsigned maxThreadCount = 1;
    float uvwTolerance = 1e-6f;
    double normalThreshold = 0.01;
    C3DScene source;
    C3DScene simplified;
    std::vector<JoinedNodes> parts;
    bool isPrecomputed = false;
    std::vector<std::vector<size_t>> stepCounts;  ///< The triangles of each part's steps.
    std::vector<bool> isShown;
    std::vector<bool> isHeld;       ///< Whether protected seams stop a part before it could give up all.
    std::vector<Descent> descents;  ///< Of all parts, in the order in which they are taken.
};

}  // namespace mootools
