#pragma once

#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/sketchup/model/Entity.h"
#include "platform/sketchup/model/Material.h"
#include "platform/sketchup/model/Pools.h"
#include "platform/sketchup/model/TexturePlacement.h"

namespace skp {

struct Edge {
    Index start = 0, end = 0;  ///< Two different vertices.
    Index curve = none;
    Index material = none;  ///< In `Geometry::materials`.
    Index layer = none;     ///< In `Geometry::layers`; `none` is the default layer.
    DrawingFlags flags = {};
    bool erased = false;

    // Kept by `Geometry`.
    Index lastUse = none;  ///< Heads the list of its uses, in which those of erased faces stay.
    Index useCount = 0;    ///< Without those of erased faces.
};

/// An edge as a loop runs along it; a reversed one leads from the edge's end to its start.
struct DirectedEdge {
    Index edge : 31 = 0;
    Index reversed : 1 = 0;
};

struct EdgeUse : DirectedEdge {
    Index face = 0;
    Index partner = none;  ///< The next in its edge's list.
};

struct Loop {
    Index firstUse = 0, useCount = 0;
};

struct Side {
    Index material = none;   ///< In `Geometry::materials`.
    Index placement = none;  ///< In `Geometry::placements`. Both sides may name the same one.
};

struct Face {
    Plane plane;
    Side front = {}, back = {};
    Index layer = none;
    DrawingFlags flags = {};
    bool erased = false;

    // Kept by `Geometry`. The outer loop is the first; it runs counter-clockwise seen from the front, holes the other
    // way.
    Index firstLoop = 0, loopCount = 0;
};

/// The points center + xAxis cos(a) + yAxis sin(a). Files hold its 14 numbers in this order.
struct Arc {
    double3 center, normal, xAxis;
    double startAngle = 0, endAngle = 0;
    double3 yAxis;
};

/// Its edges are those that name it; it may have none left.
struct Curve : Entity {
    bool polygon = false;
    std::optional<Arc> arc;
};

/// The dictionaries of those few vertices, edges or faces that have any, by their index.
using SparseEntities = std::unordered_map<Index, Entity>;

class Welder;
class VertexNormals;

/// The faces and edges of one collection, in flat arrays whose indices never change: an erased edge or face stays in
/// its place with `erased` set, and a vertex that no edge names counts for nothing.
///
/// To add ready-made topology, append to `vertices`, `edges` and `curves` directly, then call `AddFace` and `AddLoop`.
struct Geometry {
    std::vector<double3> vertices;
    std::vector<Edge> edges;
    std::vector<EdgeUse> uses;
    std::vector<Loop> loops;
    std::vector<Face> faces;
    std::vector<Curve> curves;
    PlacementPool placements;
    Palette<Material> materials;
    Palette<Layer> layers;
    SparseEntities vertexEntities, edgeEntities, faceEntities;

    size_t erasedEdges = 0, erasedFaces = 0;
    Lazy<VertexNormals> normals;
    Lazy<Welder> welder;

    /// Appends a face without loops, and returns its index.
    Index AddFace(const Face& face);

    /// Gives the face added last its next loop: three or more existing edges, each beginning where the one before ends.
    void AddLoop(std::span<const DirectedEdge> loop);

    /// Lists every use with its edge anew, after loops were changed in place.
    void RelinkUses();

    /// Its edges stay.
    void EraseFace(Index face);

    /// The faces that it bounds go too.
    void EraseEdge(Index edge);

    std::span<const Loop> LoopsOf(const Face& face) const { return {loops.data() + face.firstLoop, face.loopCount}; }
    std::span<const EdgeUse> UsesOf(const Loop& loop) const { return {uses.data() + loop.firstUse, loop.useCount}; }

    /// The uses of all its loops, which follow one another.
    std::span<const EdgeUse> UsesOf(const Face& face) const {
        const Loop& first = loops[face.firstLoop];
        const Loop& last = loops[face.firstLoop + face.loopCount - 1];
        return {uses.data() + first.firstUse, last.firstUse + last.useCount - first.firstUse};
    }

    Index IndexOf(const EdgeUse& use) const { return static_cast<Index>(&use - uses.data()); }
    Index StartOf(DirectedEdge use) const { return use.reversed ? edges[use.edge].end : edges[use.edge].start; }
    Index EndOf(DirectedEdge use) const { return use.reversed ? edges[use.edge].start : edges[use.edge].end; }

    /// The use that follows in the same loop.
    Index NextUse(Index use) const;

    /// Calls `visit` with the index of every use of the edge by a face that is not erased.
    template <typename Visit>
    void ForEachUse(const Edge& edge, Visit visit) const {
        for (Index use = edge.lastUse; use != none; use = uses[use].partner)
            if (!faces[uses[use].face].erased) visit(use);
    }

    /// Null when the side shows none of its own.
    const Texture* TextureOf(const Side& side) const;

    /// On a side without a texture it gives inches.
    TextureMapping MappingOf(const Face& face, const Side& side) const;
};

}  // namespace skp
