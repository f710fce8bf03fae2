#pragma once

#include <map>
#include <vector>

#include "VelmoraCore/materials/Material.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

class Import;

/// Fills the empty `materials` with one record for each of the model's, in its order. One that cannot be read is
/// queued as an error, stands there as a default material and gets no entry in `materialIdToIndex`. An image that is
/// not found on disk is written out from the model, into a folder that `import` keeps.
void ConvertMaterials(SUModelRef model, std::vector<Material>& materials, std::map<int, size_t>& materialIdToIndex,
                      Import& import);

}  // namespace Velmora
