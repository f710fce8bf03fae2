#include "VelmoraCore/model/Model.h"

#include <map>

#include "VelmoraCore/model/PolygonCruncherSimplifier.h"
#include "platform/math/AABB.h"

namespace Velmora {
namespace {

/// How far the matrix stretches a vector at most: the root of the largest eigenvalue of MᵀM, by power iteration.
double LargestStretch(const aiMatrix4x4& m) {
    const aiMatrix3x3 linear(m);
    aiMatrix3x3 transposed = linear;
    const aiMatrix3x3 gram = transposed.Transpose() * linear;
    // The longest column of MᵀM leans towards the eigenvector sought, so the iteration starts there.
    aiVector3D v;
    for (unsigned column = 0; column < 3; ++column) {
        const aiVector3D candidate(gram[0][column], gram[1][column], gram[2][column]);
        if (candidate.SquareLength() > v.SquareLength()) v = candidate;
    }
    double eigenvalue = 0;
    for (int i = 0; i < 32 && v.SquareLength() > 0; ++i) {
        v.Normalize();
        v = gram * v;
        eigenvalue = v.Length();
    }
    return std::sqrt(eigenvalue);
}

/// Calls `visit(meshIndex, world, node)` for each mesh that the tree places, with the transform and the node that
/// place it.
template <typename Visit>
void ForEachPlacement(const TreeNode& root, Visit visit) {
    Traverse(
        root,
        [&](const TreeNode& node, const aiMatrix4x4& parent) {
            const aiMatrix4x4 world = parent * node.transformation;
            for (const TreeNode::MeshInstance& instance : node.meshes) visit(instance.meshIndex, world, node);
            return world;
        },
        aiMatrix4x4());
}

}  // namespace

Model::Model(Import& import, ErrorQueue& errors)
    : import(import), simplifier(std::make_unique<PolygonCruncherSimplifier>()), errors(errors) {}

Model::~Model() = default;

std::vector<Model::Placements> Model::MeshPlacements() const {
    std::vector<Placements> placements(GetMeshCount());
    // The meshes of one node are one object, split by material. Nodes that stand alike are still things of their own,
    // as two walls or two tiles are, and a mesh that no node places belongs with no other.
    std::vector<std::vector<const TreeNode*>> owners(placements.size());
    ForEachPlacement(root, [&](size_t meshIndex, const aiMatrix4x4& world, const TreeNode& node) {
        if (meshIndex >= placements.size()) return;
        Placements& placed = placements[meshIndex];
        ++placed.count;
        placed.largestScale = std::max(placed.largestScale, LargestStretch(world));
        owners[meshIndex].push_back(&node);
    });
    std::map<std::vector<const TreeNode*>, size_t> groups;
    for (size_t i = 0, unplaced = 0; i < placements.size(); ++i) {
        placements[i].group = owners[i].empty() ? placements.size() + unplaced++
                                                : groups.try_emplace(std::move(owners[i]), groups.size()).first->second;
    }
    return placements;
}

double Model::PlacedSize() const {
    // The corners of each mesh's own box, where the tree places them: a little larger than the box of the points.
    std::vector<math::AABB> boxes(GetMeshCount());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const aiMesh& mesh = *GetMesh(i);
        for (const aiVector3D& vertex : std::span(mesh.mVertices, mesh.mVertices ? mesh.mNumVertices : 0)) {
            boxes[i].Enclose(math::float3::From(vertex));
        }
    }
    math::AABB placed;
    ForEachPlacement(root, [&](size_t meshIndex, const aiMatrix4x4& world, const TreeNode&) {
        if (meshIndex >= boxes.size() || boxes[meshIndex].IsEmpty()) return;
        const auto& [low, high] = boxes[meshIndex];
        for (unsigned corner = 0; corner < 8; ++corner) {
            const aiVector3D local(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                                   corner & 4 ? high.z : low.z);
            placed.Enclose(math::float3::From(world * local));
        }
    });
    if (placed.IsEmpty()) return 0;
    const double diagonal = math::double3::From(placed.Size()).Length();
    return std::isfinite(diagonal) ? diagonal : 0;
}

bool ExportsSimplifiedGeometry(const Modifiers& modifiers) {
    const bool replacedByProxy =
        *modifiers.proxyVray && modifiers.proxyPlaceholder != ProxyPlaceholder::SimplifiedGeometry;
    return *modifiers.simplificationLevel > 0 && !replacedByProxy;
}

}  // namespace Velmora
