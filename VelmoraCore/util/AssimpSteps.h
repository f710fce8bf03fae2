#pragma once

#include <memory>

#include <assimp/mesh.h>

// Assimp's post-processing steps for a single mesh, which needs at least one face. Any thread may call them.
// They throw `std::runtime_error` with Assimp's message.
namespace Velmora::AssimpSteps {

/// No vertex may belong to two faces. `smoothAngle` is in degrees.
std::unique_ptr<aiMesh> GenerateNormals(std::unique_ptr<aiMesh> mesh, float smoothAngle);

}  // namespace Velmora::AssimpSteps
