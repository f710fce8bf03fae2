#include "VelmoraCore/model/Model.h"

#include "VelmoraCore/model/PolygonCruncherSimplifier.h"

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

}  // namespace

Model::Model(Import& import, ErrorQueue& errors)
    : import(import), simplifier(std::make_unique<PolygonCruncherSimplifier>()), errors(errors) {}

Model::~Model() = default;

std::vector<Model::Placements> Model::MeshPlacements() const {
    std::vector<Placements> placements(GetMeshCount());
    Traverse(
        root,
        [&](const TreeNode& node, const aiMatrix4x4& parent) {
            const aiMatrix4x4 world = parent * node.transformation;
            const double stretch = LargestStretch(world);
            for (const TreeNode::MeshInstance& instance : node.meshes) {
                if (instance.meshIndex >= placements.size()) continue;
                Placements& placed = placements[instance.meshIndex];
                ++placed.count;
                placed.largestScale = std::max(placed.largestScale, stretch);
            }
            return world;
        },
        aiMatrix4x4());
    return placements;
}

bool ExportsSimplifiedGeometry(const Modifiers& modifiers) {
    const bool replacedByProxy =
        *modifiers.proxyVray && modifiers.proxyPlaceholder != ProxyPlaceholder::SimplifiedGeometry;
    return *modifiers.simplificationLevel > 0 && !replacedByProxy;
}

}  // namespace Velmora
