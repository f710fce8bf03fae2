#pragma once

#include <string_view>

#include "platform/sketchup/model/Model.h"

namespace skp {

/// Reads the container of SketchUp 2021 and later, from the first byte of its ZIP archive, into a new model, which is
/// then ready to be linked. Throws `FormatError`.
void ReadZipContainer(std::string_view bytes, Model& model);

}  // namespace skp
