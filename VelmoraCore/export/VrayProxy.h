#pragma once

#include <assimp/scene.h>

#include "VelmoraCore/export/ExportRequest.h"
#include "VelmoraCore/export/ProxyTarget.h"
#include "VelmoraCore/settings/Error.h"

namespace Velmora {

/// Has the scene converted into "<stem>.vrmesh", refers to that in the model, and leads `target` into a new group that
/// carries all the materials as one. `materialsWritten` tells whether those are this export's, and so may have its
/// prefix. The model is unchanged when the conversion fails.
CompanionFailure AddVrayProxy(SUModelRef model, ProxyTarget& target, const aiScene& scene, bool materialsWritten,
                              const ExportRequest& request, ErrorQueue& errors);

}  // namespace Velmora
