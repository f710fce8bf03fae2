/*
 * Finds the vertex near a point or the edge between two vertices, and appends one to the geometry
 * when there is none. Vertices are hashed by the grid cell they lie in, edges by their two ends in
 * either order. The tables hold only hashes and indices, so each lookup compares candidates with
 * the geometry itself. A welder therefore has to stay with the geometry it was built from.
 */
#include "platform/sketchup/model/Welder.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace skp {
namespace {

/// Wide enough that most points have all within reach in their own cell, narrow enough that a cell holds few.
constexpr double cellSize = 12 * Welder::tolerance;

/// Keeps round coordinates, zero above all, away from the walls of the cells.
constexpr double cellShift = 0.4137;

uint64_t Mix(uint64_t bits) {
    // Multiplying carries bits only upwards, and small whole doubles have zeros in their low bits.
    // The shifts bring the high bits down to where the table's mask looks.
    bits = (bits ^ bits >> 32) * 0x9E3779B97F4A7C15;
    bits = (bits ^ bits >> 32) * 0x9E3779B97F4A7C15;
    return bits ^ bits >> 32;
}

/// Whole numbers kept as doubles, which no coordinate can overflow.
double3 CellOf(const double3& point) {
    const auto cell = [](double coordinate) { return std::floor(coordinate * (1 / cellSize) + cellShift); };
    return {cell(point.x), cell(point.y), cell(point.z)};
}

uint32_t CellHash(const double3& cell) {
    uint64_t hash = 0;
    for (const double number : {cell.x, cell.y, cell.z}) hash = Mix(hash + std::bit_cast<uint64_t>(number));
    return static_cast<uint32_t>(hash);
}

uint32_t EdgeHash(Index a, Index b) {
    return static_cast<uint32_t>(Mix(uint64_t{std::min(a, b)} << 32 | std::max(a, b)));
}

}  // namespace

void IndexTable::Reserve(size_t more) {
    // Keeps at least a quarter of the slots free, since probing ends only at a free one. 12
    // entries need 17 slots and get 32.
    const size_t needed = (count + more) * 4 / 3 + 1;
    if (needed <= slots.size()) return;
    for (const Slot slot : std::exchange(slots, MakePool<Slot>(std::bit_ceil(needed))))
        if (slot.index != none) Place(slot);
}

void IndexTable::Insert(uint32_t hash, Index index) {
    Reserve(1);
    Place({hash, index});
    ++count;
}

void IndexTable::Place(Slot slot) {
    size_t at = slot.hash & Mask();
    while (slots[at].index != none) at = (at + 1) & Mask();
    slots[at] = slot;
}

Welder::Welder(const Geometry& geometry) {
    Reserve(geometry.vertices.size(), geometry.edges.size());
    for (Index i = 0; i < geometry.vertices.size(); ++i) vertices.Insert(CellHash(CellOf(geometry.vertices[i])), i);
    for (Index i = 0; i < geometry.edges.size(); ++i)
        edges.Insert(EdgeHash(geometry.edges[i].start, geometry.edges[i].end), i);
}

void Welder::Reserve(size_t moreVertices, size_t moreEdges) {
    vertices.Reserve(moreVertices);
    edges.Reserve(moreEdges);
}

Index Welder::VertexAt(Geometry& geometry, const double3& point, double reach) {
    const auto isNear = [&](Index vertex) { return (geometry.vertices[vertex] - point).LengthSq() <= reach * reach; };
    const double3 low = CellOf(point - double3{reach, reach, reach});
    const double3 high = CellOf(point + double3{reach, reach, reach});
    // One bit for each axis on which the reach crosses a cell wall. Crossing in x and z gives 5,
    // and the loop then visits corners 0, 1, 4 and 5. Only the two end cells of an axis are looked
    // at, so the reach must not exceed half a cell.
    const unsigned straddled = (low.x != high.x) | (low.y != high.y) << 1 | (low.z != high.z) << 2;
    for (unsigned corner = 0; corner <= straddled; ++corner) {
        if (corner & ~straddled) continue;
        const double3 cell{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
        // The first vertex within reach wins, not the nearest.
        if (const Index found = vertices.Find(CellHash(cell), isNear); found != none) return found;
    }

    const Index added = Append(geometry.vertices, point);
    // Entered under its own cell alone, as lookups visit the neighbours.
    vertices.Insert(CellHash(CellOf(point)), added);
    return added;
}

DirectedEdge Welder::EdgeBetween(Geometry& geometry, Index from, Index to) {
    const uint32_t hash = EdgeHash(from, to);
    Index index = edges.Find(hash, [&](Index candidate) {
        const Edge& edge = geometry.edges[candidate];
        // Erased edges keep their slots, so they are passed over here.
        return !edge.erased && std::minmax(edge.start, edge.end) == std::minmax(from, to);
    });
    if (index == none) {
        index = Append(geometry.edges, {from, to});
        edges.Insert(hash, index);
    }
    return {index, geometry.edges[index].start != from};
}

}  // namespace skp
