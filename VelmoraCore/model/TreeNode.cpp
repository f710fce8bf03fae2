/*
 * Copies and destroys a tree without recursion, so its depth cannot exhaust the stack.
 */
#include "VelmoraCore/model/TreeNode.h"

#include <algorithm>
#include <iterator>

namespace Velmora {

TreeNode::TreeNode(const TreeNode& other) {
    const auto copyInto = [this](const TreeNode& source, TreeNode* parent) {
        TreeNode& copy = parent ? parent->children.emplace_back() : *this;
        copy.name = source.name;
        copy.transformation = source.transformation;
        copy.meshes = source.meshes;
        // Room for all children up front keeps the pointers returned here valid while siblings are
        // added.
        copy.children.reserve(source.children.size());
        return &copy;
    };
    Traverse<TreeNode*>(other, copyInto, nullptr);
}

TreeNode::~TreeNode() {
    // Each descendant hands its children to this node before it goes.
    while (!children.empty()) {
        // Taken out first, so the node that `pop_back` destroys has no children left.
        std::vector<TreeNode> orphans = std::move(children.back().children);
        children.pop_back();
        std::ranges::move(orphans, std::back_inserter(children));
    }
}

}  // namespace Velmora
