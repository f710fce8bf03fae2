/*
 * Unfolds a model's nested components and groups into a tree with one node for each placement.
 * `ConvertTree` first adds up how often definitions are used and refuses a model that would grow
 * too large. It then works through a stack of open nodes instead of recursing: `ConvertNode` fills
 * in one node and returns what its children will need, namely their entities and the material they
 * inherit. The stack points into the tree under construction, so nodes must stay where they are
 * until the loop ends.
 */
#include "VelmoraCore/model/SkpTree.h"

#include <algorithm>
#include <stdexcept>

#include "VelmoraCore/model/SkpMeshes.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Conversions.h"
#include "VelmoraCore/skp/Queries.h"

namespace Velmora {
namespace {

using namespace SkpUtil;

// Nested definitions multiply: a file of a few kilobytes can ask for more nodes than any memory holds.
constexpr size_t maxNodeCount = 10'000'000;

void RequireManageableTree(SUModelRef model) {
    size_t remaining = maxNodeCount;
    for (const SUComponentDefinitionRef definition : GetAllDefinitions(model)) {
        size_t uses = 0;
        Require(SUComponentDefinitionGetNumUsedInstances(definition, &uses), "cannot get number of used instances");
        // With two definitions used 6,000,000 and 5,000,000 times, 4,000,000 remain after the
        // first and the second throws. Comparing before subtracting also keeps the unsigned
        // `remaining` from wrapping round.
        if (uses > remaining) throw std::runtime_error("the model has too many instances");
        remaining -= uses;
    }
}

/// The component instances, then the groups.
std::vector<SUComponentInstanceRef> GetChildrenInstances(SUEntitiesRef entities) {
    auto instances = FetchList(Require, entities, SUEntitiesGetNumInstances, "cannot get nodeEntities instance count",
                               SUEntitiesGetInstances, "cannot get nodeEntities instances");
    const auto groups = FetchList(Require, entities, SUEntitiesGetNumGroups, "cannot get nodeEntities group count",
                                  SUEntitiesGetGroups, "cannot get nodeEntities groups");
    std::ranges::transform(groups, std::back_inserter(instances), SUGroupToComponentInstance);
    return instances;
}

/// A node whose children are still to be made.
struct OpenNode {
    // Points into the parent's `children`, which does not change size once this is set.
    TreeNode* node;
    SUEntitiesRef entities;
    std::optional<size_t> material;
};

OpenNode ConvertNode(TreeNode& node, SUComponentInstanceRef instance, const std::map<int, size_t>& materialIdToIndex,
                     const DefinitionMeshes& definitionMeshes, std::optional<size_t> parentMaterial) {
    SUComponentDefinitionRef definition;
    Require(SUComponentInstanceGetDefinition(instance, &definition), "cannot get instance definition");
    FetchText(Require, instance, SUComponentInstanceGetName, "instance name string", node.name);

    SUTransformation transform;
    Require(SUComponentInstanceGetTransform(instance, &transform), "cannot get instance transformation");
    node.transformation = GetAssimpTransformFromSU(transform);

    OpenNode open{&node, {}, parentMaterial};
    SUMaterialRef paint;
    const SUResult result = SUDrawingElementGetMaterial(SUComponentInstanceToDrawingElement(instance), &paint);
    if (IsPresent(Require, result, "cannot get instance material")) {
        // The instance's own paint replaces the inherited one even if that material failed to
        // convert: the index is then empty, and the paint further out does not show through.
        open.material = FindMaterialIndex(materialIdToIndex, GetMaterialEntityID(paint));
    }

    // A copy, because the same definition may be placed under different paints and each placement
    // fills in its own material below.
    node.meshes = definitionMeshes.at(GetDefinitionEntityID(definition));
    for (TreeNode::MeshInstance& mesh : node.meshes) {
        if (!mesh.material) mesh.material = open.material;
    }
    Require(SUComponentDefinitionGetEntities(definition, &open.entities), "cannot get instance definition entities");
    return open;
}

}  // namespace

TreeNode ConvertTree(SUModelRef model, const std::map<int, size_t>& materialIdToIndex,
                     const DefinitionMeshes& definitionMeshes) {
    RequireManageableTree(model);

    TreeNode root;
    root.name = "rootNode";
    root.meshes = definitionMeshes.at(rootMeshesKey);

    std::vector<OpenNode> pending{{&root, GetModelEntities(model), std::nullopt}};
    while (!pending.empty()) {
        // Copied before the pop, as the entry is gone after it and the pushes below may move the
        // stack's storage.
        const OpenNode parent = pending.back();
        pending.pop_back();

        const std::vector<SUComponentInstanceRef> instances = GetChildrenInstances(parent.entities);
        // Makes all the children at once. Adding them one by one could move earlier siblings and
        // leave the pointers on the stack dangling.
        parent.node->children.resize(instances.size());
        for (size_t i = 0; i < instances.size(); ++i) {
            pending.push_back(ConvertNode(parent.node->children[i], instances[i], materialIdToIndex, definitionMeshes,
                                          parent.material));
        }
    }
    return root;
}

}  // namespace Velmora
