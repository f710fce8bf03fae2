#pragma once

#include <cstdint>

#include <assimp/types.h>

#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora::SkpUtil {

SUTransformation GetTransformIdentity();
SUTransformation GetTransformFromAssimp(const aiMatrix4x4& matrix);
aiMatrix4x4 GetAssimpTransformFromSU(const SUTransformation& transform);

// An invalid handle has the ID 0, which no entity has.
int32_t GetEntityID(SUEntityRef entity);
int32_t GetMaterialEntityID(SUMaterialRef material);
int32_t GetDefinitionEntityID(SUComponentDefinitionRef definition);

}  // namespace Velmora::SkpUtil
