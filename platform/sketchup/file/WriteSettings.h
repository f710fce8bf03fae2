#pragma once

#include "platform/sketchup/file/ObjectWriter.h"
#include "platform/sketchup/model/Model.h"

// The parts of a file that say how a model is shown. Nearly all of it has SketchUp 8's defaults.
namespace skp {

/// Introduces a camera.
void WriteCamera(ObjectWriter& out, const Camera& camera);

/// The model's own, or else one that looks at all of it.
Camera CameraOf(const Model& model);

void WriteRendering(ObjectWriter& out, bool drawProfiles);

/// All that follows the model's content.
void WriteTrailer(ObjectWriter& out, bool drawProfiles, const Definition::Guid& styleGuid);

}  // namespace skp
