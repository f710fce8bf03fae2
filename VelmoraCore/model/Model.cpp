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

double Model::PlacedSize() const {
    // The corners of each mesh's own box, where the tree places them: a little larger than the box of the points.
    std::vector<std::optional<aiAABB>> boxes(GetMeshCount());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const aiMesh& mesh = *GetMesh(i);
        for (const aiVector3D& vertex : std::span(mesh.mVertices, mesh.mVertices ? mesh.mNumVertices : 0)) {
            if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z)) continue;
            aiAABB& box = boxes[i] ? *boxes[i] : boxes[i].emplace(vertex, vertex);
            box.mMin = {std::min(box.mMin.x, vertex.x), std::min(box.mMin.y, vertex.y), std::min(box.mMin.z, vertex.z)};
            box.mMax = {std::max(box.mMax.x, vertex.x), std::max(box.mMax.y, vertex.y), std::max(box.mMax.z, vertex.z)};
        }
    }
    std::optional<aiAABB> placed;
    Traverse(
        root,
        [&](const TreeNode& node, const aiMatrix4x4& parent) {
            const aiMatrix4x4 world = parent * node.transformation;
            for (const TreeNode::MeshInstance& instance : node.meshes) {
                if (instance.meshIndex >= boxes.size() || !boxes[instance.meshIndex]) continue;
                const aiAABB& box = *boxes[instance.meshIndex];
                for (unsigned corner = 0; corner < 8; ++corner) {
                    const aiVector3D local(corner & 1 ? box.mMax.x : box.mMin.x, corner & 2 ? box.mMax.y : box.mMin.y,
                                           corner & 4 ? box.mMax.z : box.mMin.z);
                    const aiVector3D p = world * local;
                    aiAABB& all = placed ? *placed : placed.emplace(p, p);
                    all.mMin = {std::min(all.mMin.x, p.x), std::min(all.mMin.y, p.y), std::min(all.mMin.z, p.z)};
                    all.mMax = {std::max(all.mMax.x, p.x), std::max(all.mMax.y, p.y), std::max(all.mMax.z, p.z)};
                }
            }
            return world;
        },
        aiMatrix4x4());
    if (!placed) return 0;
    const aiVector3D size = placed->mMax - placed->mMin;
    const double diagonal = std::hypot(double{size.x}, double{size.y}, double{size.z});
    return std::isfinite(diagonal) ? diagonal : 0;
}

bool ExportsSimplifiedGeometry(const Modifiers& modifiers) {
    const bool replacedByProxy =
        *modifiers.proxyVray && modifiers.proxyPlaceholder != ProxyPlaceholder::SimplifiedGeometry;
    return *modifiers.simplificationLevel > 0 && !replacedByProxy;
}

}  // namespace Velmora
