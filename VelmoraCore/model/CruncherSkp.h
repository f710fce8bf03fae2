#pragma once

#include <map>
#include <stop_token>

#include "VelmoraCore/skp/Checked.h"
#include "platform/cruncher/Object.h"

// A failing SketchUp call throws.
namespace Velmora {

/// The collection's faces as triangles, with the index of their front material as ID, and `withNormals` the normals
/// that the edges' smoothness gives them. Incomplete once stopped.
mootools::C3DExtObject FromSkp(SUEntitiesRef entities, const std::map<int, size_t>& materialIdToIndex, bool withNormals,
                               std::stop_token stop);

/// Both sides of a triangle get the material at its ID, and an edge is soft where the triangles on its sides share
/// their normals at its ends.
SkpUtil::OwnedGeometryInput ToSkp(const mootools::C3DGeomObject& object, const std::vector<SUMaterialRef>& materials);

}  // namespace Velmora
