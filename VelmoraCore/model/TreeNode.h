#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <assimp/types.h>

namespace Velmora {

/// A node of a model's instance tree. It owns its subtree, and nothing here recurses, so a tree may be of any depth.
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

/// Visits a node before its children, depth first. `visit(node, value)` gets what it returned for the node's parent,
/// and `value` at the top.
template <typename T, typename Visitor>
void Traverse(const TreeNode& node, Visitor visit, T value) {
    std::vector<std::pair<const TreeNode*, T>> pending;
    pending.emplace_back(&node, std::move(value));
    while (!pending.empty()) {
        auto [next, inherited] = std::move(pending.back());
        pending.pop_back();
        const T result = visit(*next, std::move(inherited));
        for (auto child = next->children.rbegin(); child != next->children.rend(); ++child) {
            pending.emplace_back(&*child, result);
        }
    }
}

/// Visits a node before its children, depth first.
void Traverse(const TreeNode& node, const std::function<void(const TreeNode&)>& visit);

}  // namespace Velmora
