#pragma once

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>

// How Assimp reads a model for us. The benchmark's floor reads it the same way.
namespace Velmora::AssimpSettings {

constexpr unsigned validationSteps = aiProcess_ValidateDataStructure;
constexpr unsigned cleanUpSteps =
    aiProcess_JoinIdenticalVertices | aiProcess_RemoveComponent | aiProcess_FindDegenerates | aiProcess_GenUVCoords;

inline void Configure(Assimp::Importer& importer) {
    constexpr int removedComponents = aiComponent_COLORS | aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS |
                                      aiComponent_LIGHTS | aiComponent_CAMERAS;
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, removedComponents);
    importer.SetPropertyInteger(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, 1);
    // They are removed anyway, and a weight for a vertex that is not there aborts Assimp.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_WEIGHTS, false);
}

}  // namespace Velmora::AssimpSettings
