#pragma once

#include "platform/sketchup/file/ObjectWriter.h"
#include "platform/sketchup/model/Model.h"

namespace skp {

/// Writes all of a SketchUp 8 file.
void WriteArchive(const Model& model, ObjectWriter& out);

}  // namespace skp
