#pragma once

#include <map>
#include <vector>

#include "VelmoraCore/model/TreeNode.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// The meshes of every definition by its entity ID, and those of the model's top level under `rootMeshesKey`.
using DefinitionMeshes = std::map<int, std::vector<TreeNode::MeshInstance>>;
constexpr int rootMeshesKey = 0;

/// A node for every instance and group, repeated wherever its parent's definition is placed. Unpainted meshes take the
/// material of the nearest painted instance around them. A failing call throws, as does a tree too large to hold.
TreeNode ConvertTree(SUModelRef model, const std::map<int, size_t>& materialIdToIndex,
                     const DefinitionMeshes& definitionMeshes);

}  // namespace Velmora
