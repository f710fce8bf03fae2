#pragma once

#include <span>
#include <vector>

#include "platform/sketchup/model/Entities.h"

namespace skp {

/// What an entity's attributes hold. The placements are a face's, as indices in `Draft::placements`.
struct Attributes {
    Dictionaries dictionaries;
    Index frontPlacement = none, backPlacement = none;
};

struct Drawing {
    Material* material = nullptr;
    Layer* layer = nullptr;
    DrawingFlags flags = {};
};

/// Faces and edges as a file gives them: unchecked, and not yet known to belong to any collection, since in an
/// archive the first thing to point at an object brings it in, wherever that is.
class Draft {
public:
    // Each returns the index of what it adds. The indices that it is given must exist.
    Index AddVertex(const double3& position, Attributes&& attributes);
    Index AddCurve(bool polygon, const std::optional<Arc>& arc, Attributes&& attributes);
    Index AddEdge(Index start, Index end, Index curve, const Drawing& drawing, Attributes&& attributes);

    /// Its loops are those ended since the last face, the outer one first.
    Index AddFace(const Plane& plane, const Drawing& drawing, Material* back, Attributes&& attributes);
    void AddUse(Index edge, bool reversed) { Append(uses, {edge, reversed}); }
    void EndLoop() { Append(loopEnds, NextIndex(uses)); }

    void SetPlacements(Attributes& attributes, const std::optional<TexturePlacement>& front,
                       const std::optional<TexturePlacement>& back);

    /// Fills an empty collection with these edges and faces and all that they need. Faces that enclose nothing are
    /// left out; returns how many.
    size_t MoveInto(Geometry& geometry, std::span<const Index> edgeList, std::span<const Index> faceList);

private:
    /// Where an element went: the number of the `MoveInto` call, and its index in that collection.
    struct Home {
        Index collection = none, index = none;
    };

    struct DraftVertex {
        double3 position;
        Home home = {};
    };

    struct DraftCurve {
        Curve curve;
        Home home = {};
    };

    struct DraftEdge {
        Drawing drawing;
        Index start, end, curve;
        Home home = {};
    };

    struct DraftFace {
        Plane plane;
        Drawing drawing;
        Material* back;
        Index frontPlacement, backPlacement;
        Index firstLoop, endLoop;
        bool moved = false;
    };

    std::span<DirectedEdge> UsesOf(Index loop);
    bool IsClosed(std::span<const DirectedEdge> loop) const;
    bool IsSound(const DraftFace& face);

    Index MoveVertex(Geometry& geometry, Index index);
    Index MoveCurve(Geometry& geometry, Index index);
    Index MoveEdge(Geometry& geometry, Index index);
    void MoveFace(Geometry& geometry, Index index);

    std::vector<DraftVertex> vertices;
    std::vector<DraftCurve> curves;
    std::vector<DraftEdge> edges;
    std::vector<DraftFace> faces;
    std::vector<DirectedEdge> uses;
    std::vector<Index> loopEnds;
    PlacementPool placements;
    SparseEntities vertexEntities, edgeEntities, faceEntities;
    Index collection = 0;
};

/// Gives an instance what files store for anything drawn.
void Apply(const Drawing& drawing, Attributes&& attributes, Instance& instance);

}  // namespace skp
