#pragma once

#include <map>
#include <memory>
#include <vector>

#include <assimp/mesh.h>

#include "VelmoraCore/model/TreeNode.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

using MeshList = std::vector<std::unique_ptr<aiMesh>>;

/// Appends one triangle mesh for each front material of the collection's faces, the unpainted faces first and then by
/// entity ID, and gives an instance of each. No two faces share a vertex. A failing call throws.
std::vector<TreeNode::MeshInstance> SUEntitiesToMeshes(SUEntitiesRef entities, MeshList& meshes,
                                                       const std::map<int, size_t>& materialIdToIndex);

std::vector<aiMesh> ToMeshVector(MeshList meshes);

/// Nothing for an ID that the table lacks.
std::optional<size_t> FindMaterialIndex(const std::map<int, size_t>& materialIdToIndex, int id);

}  // namespace Velmora
