#pragma once

#include <assimp/mesh.h>

#include "VelmoraCore/settings/Options.h"

namespace Velmora {

/// By how much to enlarge the mesh so that SketchUp's tolerance does not swallow its smallest edges and faces.
/// At least 1, whatever the options hold. `meshIndex` is for the log.
int ScaleCorrection(const aiMesh& mesh, unsigned meshIndex, const Options& options);

}  // namespace Velmora
