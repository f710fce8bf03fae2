#pragma once

#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <assimp/scene.h>

// Depth-first walks over `aiNode` and `TreeNode` trees: a node before its children, and those in their order.
// They keep their own stack, since a file decides how deep its tree is.
namespace Velmora {

/// Calls `visit(node, value)`, and hands what that returns to each of the node's children as their value.
template <typename T, typename Node, typename Visitor>
void Traverse(Node& root, Visitor&& visit, T value) {
    std::vector<std::pair<Node*, T>> pending;
    pending.emplace_back(&root, std::move(value));
    while (!pending.empty()) {
        auto [node, inherited] = std::move(pending.back());
        pending.pop_back();
        const T result = visit(*node, std::move(inherited));
        if constexpr (std::is_same_v<const Node, const aiNode>) {
            for (size_t i = node->mNumChildren; i > 0; --i) pending.emplace_back(node->mChildren[i - 1], result);
        } else {
            for (size_t i = node->children.size(); i > 0; --i) pending.emplace_back(&node->children[i - 1], result);
        }
    }
}

/// Calls `visit(node)`.
template <typename Node, typename Visitor>
void Traverse(Node& root, Visitor&& visit) {
    Traverse(
        root,
        [&](Node& node, std::monostate nothing) {
            visit(node);
            return nothing;
        },
        std::monostate{});
}

/// Calls `visit(meshIndex, worldTransformation)` for every use of a mesh by a node of the scene, which itself lies
/// at `placement`.
template <typename Visitor>
void ForEachPlacedMesh(const aiScene& scene, Visitor&& visit, const aiMatrix4x4& placement = {}) {
    const auto visitNode = [&](const aiNode& node, const aiMatrix4x4& parent) {
        const aiMatrix4x4 world = parent * node.mTransformation;
        for (const unsigned meshIndex : std::span(node.mMeshes, node.mNumMeshes)) visit(meshIndex, world);
        return world;
    };
    if (scene.mRootNode) Traverse(*scene.mRootNode, visitNode, placement);
}

}  // namespace Velmora
