/*
 * Works out how a model is placed in SketchUp's space and measures the boxes that this needs. The
 * input is scaled to inches and turned until its up axis is +Z; then, unless the origin stays as
 * it is, its box is taken through the same matrix and the chosen point of it is moved to the
 * origin. Matrices multiply column vectors, so the rightmost factor acts first.
 */
#include "VelmoraCore/util/Transforms.h"

#include <unordered_map>

#include "VelmoraCore/util/Meshes.h"
#include "VelmoraCore/util/Traverse.h"

namespace Velmora::Utils {
namespace {

const std::unordered_map<Unit, float> UnitsToInches{
    {Unit::Meter, 39.3701f}, {Unit::Centimeter, 0.393701f}, {Unit::Millimeter, 0.0393701f}, {Unit::Foot, 12},
    {Unit::Inch, 1},
};

aiMatrix3x3 RotationToZ(Axis up) {
    // What single precision makes of the cosine of a quarter turn and the sine of a half turn.
    constexpr float q = -4.371139e-8f;
    constexpr float h = 2.5351817e-6f;

    // clang-format off
    switch (up) {
        // Each row gives one output coordinate. For Y up, (0, 1, 0) becomes (0, q, 1), which is +Z
        // but for rounding.
        case Axis::X:  return {q, 0, -1,   0,  1,  0,    1,  0,  q};
        case Axis::Y:  return {1, 0,  0,   0,  q, -1,    0,  1,  q};
        case Axis::NX: return {q, 0,  1,   0,  1,  0,   -1,  0,  q};
        case Axis::NY: return {1, 0,  0,   0,  q,  1,    0, -1,  q};
        case Axis::NZ: return {1, 0,  0,   0, -1, -h,    0,  h, -1};
        default:       return {};
    }
    // clang-format on
}

}  // namespace

math::float4x4 aiMatrixTofloat4x4(const aiMatrix4x4& m) {
    return {{{{m.a1, m.a2, m.a3, m.a4}, {m.b1, m.b2, m.b3, m.b4}, {m.c1, m.c2, m.c3, m.c4}, {m.d1, m.d2, m.d3, m.d4}}}};
}

float convertUnit(float value, Unit unit) {
    // A unit without an entry in the table throws std::out_of_range. 2 feet give 24.
    return value * UnitsToInches.at(unit);
}

math::AABB BoundingBoxFromAiScene(const aiScene& scene) {
    math::AABB box;
    ForEachPlacedMesh(scene, [&](unsigned meshIndex, const aiMatrix4x4& world) {
        const aiMesh& mesh = *scene.mMeshes[meshIndex];
        for (const aiFace& face : FacesOf(mesh)) {
            // Going through the faces leaves out vertices that no face uses, which would otherwise
            // widen the box and shift the origin.
            for (const unsigned index : IndicesOf(face)) box.Enclose(aiVector3DToFloat3(world * mesh.mVertices[index]));
        }
    });
    return box;
}

math::AABB BoundingBoxFromSUModel(SUModelRef model) {
    SUEntitiesRef entities{};
    SUBoundingBox3D box{};
    if (SUModelGetEntities(model, &entities) != SU_ERROR_NONE) return {};
    if (SUEntitiesGetBoundingBox(entities, &box) != SU_ERROR_NONE) return {};
    return {SUPoint3DToFloat3(box.min), SUPoint3DToFloat3(box.max)};
}

aiMatrix4x4 RotationScaleFromModifiers(const Modifiers& modifiers) {
    aiMatrix4x4 scaling;
    // One factor for all three axes: a scale of 2 on a model in feet gives 24.
    aiMatrix4x4::Scaling(aiVector3D(convertUnit(modifiers.scale.value(), modifiers.sourceUnit.value())), scaling);
    return aiMatrix4x4(RotationToZ(modifiers.up.value())) * scaling;
}

aiMatrix4x4 TranslationFromModifiers(const Modifiers& modifiers, const math::AABB& box) {
    if (box.IsEmpty()) return {};

    // For a box from (0, 0, 2) to (4, 6, 10) the centre is (2, 3, 6). BottomCenter lowers the
    // anchor to (2, 3, 2), so the model moves by (-2, -3, -2).
    math::float3 anchor = box.CenterPoint();
    if (modifiers.origin == ModelOrigin::BottomCenter) anchor.z = box.minPoint.z;
    if (modifiers.origin == ModelOrigin::TopCenter) anchor.z = box.maxPoint.z;

    aiMatrix4x4 translation;
    return aiMatrix4x4::Translation({-anchor.x, -anchor.y, -anchor.z}, translation);
}

aiMatrix4x4 PlacementFromModifiers(const Modifiers& modifiers, const std::function<math::AABB()>& measure) {
    const aiMatrix4x4 rotationScale = RotationScaleFromModifiers(modifiers);
    if (modifiers.origin.value() == ModelOrigin::Default) return rotationScale;

    math::AABB box = measure();
    // The box must be turned and scaled before the anchor is chosen, since bottom and top are
    // meant along the final z axis and the shift is in inches.
    box.TransformAsAABB(aiMatrixTofloat4x4(rotationScale));
    return TranslationFromModifiers(modifiers, box) * rotationScale;
}

}  // namespace Velmora::Utils
