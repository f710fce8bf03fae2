#pragma once

#include <functional>
#include <vector>

#include <assimp/mesh.h>

#include "VelmoraCore/model/TreeNode.h"
#include "platform/math/Vector.h"

// How well a simplified scene keeps the shape of the original, measured over the whole scene as it is placed.
namespace Testing {

/// World-space triangles, three corners each.
using Triangles = std::vector<math::float3>;

/// The triangles of the meshes as the tree places them: a mesh placed twice gives its triangles twice. `meshAt` gives
/// the mesh for a `MeshInstance::meshIndex`.
Triangles PlacedTriangles(const Velmora::TreeNode& root, const std::function<const aiMesh&(size_t)>& meshAt);

/// The material of a triangle without one.
inline constexpr uint32_t noMaterial = 0xFFFFFFFF;

/// The material of each of `PlacedTriangles`, as the tree gives it.
std::vector<uint32_t> PlacedMaterials(const Velmora::TreeNode& root,
                                      const std::function<const aiMesh&(size_t)>& meshAt);

/// The triangles of each node that places a mesh, as the tree places them, in the tree's order: the objects of a
/// model.
std::vector<Triangles> PlacedObjects(const Velmora::TreeNode& root, const std::function<const aiMesh&(size_t)>& meshAt);

/// meshoptimizer's simplification of the whole scene at once, its corners welded where they coincide exactly, asked
/// for `triangles` with no bound on the error.
Triangles ReferenceSimplification(const Triangles& scene, size_t triangles);

/// How a simplified surface covers the original, as shares of points spread evenly by area over each surface. A point
/// counts as far when no triangle of the other surface comes within 0.5 % of the original's bounding-box diagonal.
struct Cover {
    double lost = 0;   ///< Of the original's points, those far from the simplified surface: a piece that went.
    double added = 0;  ///< Of the simplified surface's points, those far from the original: a fold that sticks out.
};

/// The same points for the same triangles on every run.
Cover MeasureCover(const Triangles& original, const Triangles& simplified);

/// Of the same points on the original, the share near which the simplified surface has triangles, but none of the
/// point's own material: "repainted". The materials are one a triangle.
double MeasureRepainted(const Triangles& original, const std::vector<uint32_t>& materials, const Triangles& simplified,
                        const std::vector<uint32_t>& simplifiedMaterials);

/// Of points spread evenly by area over `moved`, the share that lie farther than `reach` from `own` but within it of
/// `others`: where an object took the place of another's surface.
double ShareOnOthers(const Triangles& moved, const Triangles& own, const Triangles& others, double reach);

}  // namespace Testing
