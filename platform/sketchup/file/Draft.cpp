/*
 * Holds vertices, curves, edges and faces in flat arrays linked by index until `MoveInto` sorts
 * them into collections. Faces are built bottom up: uses first, then `EndLoop` for each loop, then
 * `AddFace`, which claims the loops ended since the face before it. `MoveInto` carries over the
 * listed edges and the sound faces, pulling in vertices, curves and further edges on demand. Each
 * of these remembers in `home` which call placed it and where, so that a shared one is added once
 * per collection.
 */
#include "platform/sketchup/file/Draft.h"

#include <cmath>
#include <utility>

#include "platform/sketchup/file/ByteReader.h"

namespace skp {
namespace {

// Only elements that have dictionaries get an entry; a missing key means none.
Index KeepDictionaries(SparseEntities& entities, Index index, Attributes& attributes) {
    if (!attributes.dictionaries.empty()) entities[index].dictionaries = std::move(attributes.dictionaries);
    return index;
}

// The map node itself changes hands with a new key, so no dictionary is copied. A vertex or edge
// placed in a second collection finds its entry gone: the first one keeps the dictionaries.
void MoveDictionaries(SparseEntities& from, Index oldIndex, SparseEntities& to, Index newIndex) {
    if (from.empty()) return;
    if (auto node = from.extract(oldIndex)) {
        node.key() = newIndex;
        to.insert(std::move(node));
    }
}

Plane Normalized(const Plane& plane) {
    // One that is right already stays the same to the last bit.
    const double length = plane.normal.Length();
    // Normal (0, 0, 2) with offset 6 becomes (0, 0, 1) with offset 3. A zero normal turns into
    // NaN, which `IsSound` later rejects.
    return std::abs(length - 1) < 1e-12 ? plane : Plane{plane.normal / length, plane.offset / length};
}

}  // namespace

Index Draft::AddVertex(const double3& position, Attributes&& attributes) {
    return KeepDictionaries(vertexEntities, Append(vertices, {position}), attributes);
}

Index Draft::AddCurve(bool polygon, const std::optional<Arc>& arc, Attributes&& attributes) {
    return Append(curves, {{{{}, std::move(attributes.dictionaries)}, polygon, arc}});
}

Index Draft::AddEdge(Index start, Index end, Index curve, const Drawing& drawing, Attributes&& attributes) {
    return KeepDictionaries(edgeEntities, Append(edges, {drawing, start, end, curve}), attributes);
}

Index Draft::AddFace(const Plane& plane, const Drawing& drawing, Material* back, Attributes&& attributes) {
    Expect(plane.normal.IsFinite() && std::isfinite(plane.offset), "a plane is not finite");
    // If the first face has two loops, its `endLoop` is 2 and the next face starts at loop 2.
    const Index firstLoop = faces.empty() ? 0 : faces.back().endLoop;
    const Index index = Append(faces, {Normalized(plane), drawing, back, attributes.frontPlacement,
                                       attributes.backPlacement, firstLoop, NextIndex(loopEnds)});
    return KeepDictionaries(faceEntities, index, attributes);
}

void Draft::SetPlacements(Attributes& attributes, const std::optional<TexturePlacement>& front,
                          const std::optional<TexturePlacement>& back) {
    if (front) attributes.frontPlacement = placements.Add(*front);
    // Equal sides share one index, which `MoveFace` looks for to keep them shared in the
    // collection.
    if (back) attributes.backPlacement = back == front ? attributes.frontPlacement : placements.Add(*back);
}

size_t Draft::MoveInto(Geometry& geometry, std::span<const Index> edgeList, std::span<const Index> faceList) {
    // A new number makes every `home` from earlier calls stale at once, with no need to reset
    // them.
    ++collection;
    ReserveMore(geometry.edges, edgeList.size());
    ReserveMore(geometry.faces, faceList.size());
    ReserveMore(geometry.loops, faceList.size());
    ReserveMore(geometry.uses, 3 * faceList.size());

    for (const Index edge : edgeList) {
        if (edges[edge].start != edges[edge].end) MoveEdge(geometry, edge);
    }
    size_t leftOut = 0;
    for (const Index face : faceList) {
        // Marks faces that are left out, too. A second move would take the collection's edge
        // numbers, written into `uses` by `MoveFace`, for draft ones.
        Expect(!std::exchange(faces[face].moved, true), "a face is listed twice");
        if (IsSound(faces[face])) {
            MoveFace(geometry, face);
        } else {
            ++leftOut;
        }
    }
    return leftOut;
}

std::span<DirectedEdge> Draft::UsesOf(Index loop) {
    // `loopEnds` holds exclusive ends: with {4, 7}, loop 1 covers uses 4 to 6.
    return {uses.data() + (loop == 0 ? 0 : loopEnds[loop - 1]), uses.data() + loopEnds[loop]};
}

// Walks the loop from the corner where its last edge ends; each use must start where the one
// before it stopped. For edges 0-1, 1-2 and a reversed 0-2, the corner goes 0, 1, 2 and back to 0.
bool Draft::IsClosed(std::span<const DirectedEdge> loop) const {
    if (loop.size() < 3) return false;
    const DraftEdge& last = edges[loop.back().edge];
    Index corner = loop.back().reversed ? last.start : last.end;
    for (const DirectedEdge use : loop) {
        const DraftEdge& edge = edges[use.edge];
        if (edge.start == edge.end || corner != (use.reversed ? edge.end : edge.start)) return false;
        corner = use.reversed ? edge.start : edge.end;
    }
    return true;
}

// Must run before `MoveFace`, which replaces the draft edge numbers that this check follows. A NaN
// normal fails the length comparison, and a face without loops is refused.
bool Draft::IsSound(const DraftFace& face) {
    for (Index loop = face.firstLoop; loop < face.endLoop; ++loop) {
        if (!IsClosed(UsesOf(loop))) return false;
    }
    return face.firstLoop < face.endLoop && std::abs(face.plane.normal.LengthSq() - 1) < 1e-6 &&
           std::isfinite(face.plane.offset);
}

Index Draft::MoveVertex(Geometry& geometry, Index index) {
    auto& [position, home] = vertices[index];
    if (home.collection != collection) {
        home = {collection, Append(geometry.vertices, position)};
        MoveDictionaries(vertexEntities, index, geometry.vertexEntities, home.index);
    }
    return home.index;
}

Index Draft::MoveCurve(Geometry& geometry, Index index) {
    if (index == none) return none;
    auto& [curve, home] = curves[index];
    if (home.collection != collection) home = {collection, Append(geometry.curves, std::move(curve))};
    return home.index;
}

Index Draft::MoveEdge(Geometry& geometry, Index index) {
    DraftEdge& edge = edges[index];
    if (edge.home.collection != collection) {
        // The vertices and the curve go in first, since the new edge stores their indices in the
        // collection, not those in the draft.
        edge.home = {collection, Append(geometry.edges, {.start = MoveVertex(geometry, edge.start),
                                                         .end = MoveVertex(geometry, edge.end),
                                                         .curve = MoveCurve(geometry, edge.curve),
                                                         .material = geometry.materials.IndexOf(edge.drawing.material),
                                                         .layer = geometry.layers.IndexOf(edge.drawing.layer),
                                                         .flags = edge.drawing.flags})};
        MoveDictionaries(edgeEntities, index, geometry.edgeEntities, edge.home.index);
    }
    return edge.home.index;
}

void Draft::MoveFace(Geometry& geometry, Index index) {
    const DraftFace& face = faces[index];
    const auto movePlacement = [&](Index i) { return i == none ? none : geometry.placements.Add(placements[i]); };
    const Index front = movePlacement(face.frontPlacement);
    const Index back = face.backPlacement == face.frontPlacement ? front : movePlacement(face.backPlacement);

    const Index moved = geometry.AddFace({.plane = face.plane,
                                          .front = {geometry.materials.IndexOf(face.drawing.material), front},
                                          .back = {geometry.materials.IndexOf(face.back), back},
                                          .layer = geometry.layers.IndexOf(face.drawing.layer),
                                          .flags = face.drawing.flags});
    MoveDictionaries(faceEntities, index, geometry.faceEntities, moved);

    for (Index loop = face.firstLoop; loop < face.endLoop; ++loop) {
        // Renumbered in place: a face moves only once.
        for (DirectedEdge& use : UsesOf(loop)) use.edge = MoveEdge(geometry, use.edge);
        geometry.AddLoop(UsesOf(loop));
    }
}

void Apply(const Drawing& drawing, Attributes&& attributes, Instance& instance) {
    instance.dictionaries = std::move(attributes.dictionaries);
    // Takes shared ownership from a raw pointer, so the material must already belong to a
    // `shared_ptr`. Null leaves the instance's material as it was.
    if (drawing.material) instance.material = drawing.material->shared_from_this();
    if (drawing.layer) instance.layer = drawing.layer->shared_from_this();
    instance.flags = drawing.flags;
}

}  // namespace skp
