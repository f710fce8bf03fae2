#pragma once

#include <optional>
#include <string>
#include <vector>

#include <assimp/types.h>

#include "VelmoraCore/util/Traverse.h"

namespace Velmora {

/// A node of a model's instance tree. It owns its subtree, and nothing here recurses, so a tree may be of any depth.
/// `Traverse` walks it.
struct TreeNode {
    struct MeshInstance {
        MeshInstance(size_t meshIndex, std::optional<size_t> material = std::nullopt)
            : meshIndex(meshIndex), material(material) {}

        size_t meshIndex;                ///< For `Model::GetMesh`.
        std::optional<size_t> material;  ///< Index into `Model::materials`.
    };

    TreeNode() = default;
    TreeNode(const TreeNode& other);
    TreeNode(TreeNode&& other) noexcept = default;
    TreeNode& operator=(const TreeNode& other) { return *this = TreeNode(other); }
    TreeNode& operator=(TreeNode&& other) noexcept = default;
    ~TreeNode();

    std::string name;
    aiMatrix4x4 transformation;  ///< Relative to the parent.
    std::vector<MeshInstance> meshes;
    std::vector<TreeNode> children;
};

}  // namespace Velmora
