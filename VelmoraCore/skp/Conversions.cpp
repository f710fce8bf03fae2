/*
 * Converts transformations between SketchUp and Assimp and looks up entity IDs. The two libraries
 * order the sixteen numbers differently, so both directions transpose in the same way.
 */
#include "VelmoraCore/skp/Conversions.h"

namespace Velmora::SkpUtil {

SUTransformation GetTransformIdentity() {
    SUTransformation identity;
    SUTransformationScale(&identity, 1);
    return identity;
}

SUTransformation GetTransformFromAssimp(const aiMatrix4x4& matrix) {
    SUTransformation transform;
    // SketchUp stores columns one after another, while Assimp is indexed by row and then column.
    // Value 12 thus comes from row 0, column 3, the shift along x.
    for (unsigned i = 0; i < 16; ++i) transform.values[i] = matrix[i % 4][i / 4];
    return transform;
}

aiMatrix4x4 GetAssimpTransformFromSU(const SUTransformation& transform) {
    aiMatrix4x4 matrix;
    // Narrows from double, so a round trip can lose digits.
    for (unsigned i = 0; i < 16; ++i) matrix[i % 4][i / 4] = static_cast<float>(transform.values[i]);
    return matrix;
}

int32_t GetEntityID(SUEntityRef entity) {
    int32_t id = 0;
    // The result goes unchecked because `id` starts as the answer for a failure.
    SUEntityGetID(entity, &id);
    return id;
}

int32_t GetMaterialEntityID(SUMaterialRef material) {
    return GetEntityID(SUMaterialToEntity(material));
}

int32_t GetDefinitionEntityID(SUComponentDefinitionRef definition) {
    return GetEntityID(SUComponentDefinitionToEntity(definition));
}

}  // namespace Velmora::SkpUtil
