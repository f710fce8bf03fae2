/*
 * Checks that copying a TreeNode yields an independent tree in the same order, and that very deep
 * trees can be copied, cleared and destroyed without exhausting the stack.
 */
#include <gmock/gmock.h>

#include "VelmoraCore/model/TreeNode.h"

namespace Velmora {
namespace {

// Writes each node as its name, its number of children and its meshes, parents first. Below, "2"
// is the unnamed root, "a1" its first child, "0m7m3" the grandchild and "b0" the second child.
std::string Describe(const TreeNode& root) {
    std::string text;
    Traverse(root, [&](const TreeNode& node) {
        text += node.name + std::to_string(node.children.size());
        for (const auto& instance : node.meshes) text += "m" + std::to_string(instance.meshIndex);
    });
    return text;
}

TEST(TreeNode, CopyIsIndependentAndKeepsTheOrder) {
    TreeNode root;
    root.children.resize(2);
    root.children[0].name = "a";
    root.children[0].children.emplace_back().meshes = {{7}, {3, 1}};
    root.children[1].name = "b";
    root.children[1].transformation.a4 = 5;

    const TreeNode copy = root;
    root.children[0].children.clear();

    EXPECT_EQ(Describe(copy), "2a10m7m3b0");
    EXPECT_EQ(copy.children[1].transformation.a4, 5);
}

TEST(TreeNode, DeepTreeIsCopiedAndDestroyedWithoutRecursion) {
    constexpr size_t depth = 300'000;
    TreeNode root;
    TreeNode* last = &root;
    for (size_t i = 0; i < depth; ++i) last = &last->children.emplace_back();

    TreeNode copy;
    copy = root;
    root = {};

    size_t count = 0;
    Traverse(copy, [&](const TreeNode&) { ++count; });
    EXPECT_EQ(count, depth + 1);
}

}  // namespace
}  // namespace Velmora
