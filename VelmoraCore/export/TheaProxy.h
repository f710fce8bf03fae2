#pragma once

#include <assimp/scene.h>

#include "VelmoraCore/export/ExportRequest.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// Writes the scene as "<stem>_thea.xml", with a file for each mesh in the folder "<stem>_thea", and refers to it in
/// the model unless a template is unusable or a file cannot be written. Throws when the folder cannot be made, or a
/// mesh has a material that the request does not.
CompanionFailure AddTheaProxy(SUModelRef model, const aiScene& scene, const ExportRequest& request);

}  // namespace Velmora
