#pragma once

#include <functional>

#include <assimp/scene.h>

#include "VelmoraCore/settings/Modifiers.h"
#include "platform/math/AABB.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

using Vertex = math::double3;

namespace Utils {

// clang-format off
inline math::float3 vertexToFloat3(const Vertex& v) { return math::float3::From(v); }
inline math::float3 aiVector3DToFloat3(const aiVector3D& v) { return math::float3::From(v); }
inline math::float3 SUVector3DToFloat3(const SUVector3D& v) { return math::float3::From(v); }
inline math::float3 SUPoint3DToFloat3(const SUPoint3D& p) { return math::float3::From(p); }
inline SUVector3D aiVector3DToSUVector3D(const aiVector3D& v) { return {v.x, v.y, v.z}; }
// clang-format on

math::float4x4 aiMatrixTofloat4x4(const aiMatrix4x4& matrix);

/// To inches, SketchUp's own unit.
float convertUnit(float value, Unit unit);

/// Around the placed faces, in world space. Empty without any.
math::AABB BoundingBoxFromAiScene(const aiScene& scene);

/// Around the model's top-level entities, in inches.
math::AABB BoundingBoxFromSUModel(SUModelRef model);

// These three need `scale`, `sourceUnit`, `up` and `origin` to be set.

/// Scales to inches, then turns the up axis to +Z.
aiMatrix4x4 RotationScaleFromModifiers(const Modifiers& modifiers);

/// Moves the chosen point of `box` to the origin. An empty box is not moved.
aiMatrix4x4 TranslationFromModifiers(const Modifiers& modifiers, const math::AABB& box);

/// The whole placement of an export. `measure` gives the box of the input, and is called only when the origin moves.
aiMatrix4x4 PlacementFromModifiers(const Modifiers& modifiers, const std::function<math::AABB()>& measure);

}  // namespace Utils
}  // namespace Velmora
