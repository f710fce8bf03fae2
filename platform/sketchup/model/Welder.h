#pragma once

#include <vector>

#include "platform/sketchup/model/Geometry.h"

namespace skp {

/// An open-addressing set of indices into an array that lives elsewhere. Equal hashes may repeat.
class IndexTable {
public:
    void Reserve(size_t more);
    void Insert(uint32_t hash, Index index);

    /// The first index with that hash which `matches` accepts, or `none`.
    template <typename Predicate>
    Index Find(uint32_t hash, Predicate matches) const {
        for (size_t at = hash & Mask(); slots[at].index != none; at = (at + 1) & Mask())
            if (slots[at].hash == hash && matches(slots[at].index)) return slots[at].index;
        return none;
    }

private:
    struct Slot {
        uint32_t hash = 0;
        Index index = none;
    };

    size_t Mask() const { return slots.size() - 1; }
    void Place(Slot slot);

    std::vector<Slot> slots = std::vector<Slot>(1);
    size_t count = 0;
};

/// Finds the vertices of a geometry by their place and its edges by their ends, and adds those that are missing.
/// It is good for that geometry until a vertex moves.
class Welder {
public:
    /// Points this close are one to SketchUp.
    static constexpr double tolerance = 0.001;

    explicit Welder(const Geometry& geometry);

    void Reserve(size_t moreVertices, size_t moreEdges);

    /// `point` must be finite, and `reach` at most the tolerance.
    Index VertexAt(Geometry& geometry, const double3& point, double reach);

    /// The vertices must differ.
    DirectedEdge EdgeBetween(Geometry& geometry, Index from, Index to);

private:
    IndexTable vertices, edges;
};

}  // namespace skp
