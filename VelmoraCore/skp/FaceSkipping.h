#pragma once

#include <cstddef>

#include <assimp/scene.h>

#include "platform/sketchup/include/SketchUpAPI.h"

// A scattered sample of a model's own faces as its stand-in. The same input always gives the same sample.
namespace Velmora::SkpUtil {

/// Adds `count` of the scene's placed faces, or all it has, each as the triangle of its first three corners.
/// A failure is logged and gives false.
bool AiSceneToSkippedFaces(const aiScene& scene, SUEntitiesRef entities, size_t count);

/// Erases faces until about `count` show in the model, each collection keeping its share. Edges stay, and so does a
/// definition that nothing shows. A failure throws.
bool SUModelToSkippedFaces(SUModelRef model, size_t count);

}  // namespace Velmora::SkpUtil
