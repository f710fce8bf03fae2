/*
 * Derives everything from the eight corners and their numbers, in which each bit chooses minimum
 * or maximum on one axis.
 */
#include "platform/math/AABB.h"

#include <set>

namespace math {
namespace {

constexpr int cornerCount = 8;

}  // namespace

std::vector<std::pair<int, int>> Polyhedron::EdgeIndices() const {
    std::set<std::pair<int, int>> edges;
    for (const std::vector<int>& face : faces) {
        // Neighbouring faces run along a shared edge in opposite directions; 1-3 and 3-1 both
        // become (1, 3), and the set keeps one.
        for (size_t i = 0; i < face.size(); ++i) edges.insert(std::minmax(face[i], face[(i + 1) % face.size()]));
    }
    return {edges.begin(), edges.end()};
}

float3 AABB::CornerPoint(int corner) const {
    return {(corner & 4 ? maxPoint : minPoint).x, (corner & 2 ? maxPoint : minPoint).y,
            (corner & 1 ? maxPoint : minPoint).z};
}

void AABB::TransformAsAABB(const float4x4& transform) {
    if (IsEmpty()) return;
    // Kept apart, since CornerPoint still reads the old box.
    AABB around;
    for (int corner = 0; corner < cornerCount; ++corner) around.Enclose(transform.TransformPos(CornerPoint(corner)));
    *this = around;
}

Polyhedron AABB::ToPolyhedron() const {
    Polyhedron box;
    for (int corner = 0; corner < cornerCount; ++corner) box.vertices.push_back(CornerPoint(corner));
    box.faces = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {7, 6, 2, 3}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    return box;
}

}  // namespace math
