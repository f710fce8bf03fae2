/*
 * Keeps the flat arrays of faces, loops and edges in step while parts are added or erased. Each
 * use of an edge is pushed onto a list that the edge heads, and erasing an edge follows that list
 * to the faces it bounds. A face's loops must all be added before the next face, because they
 * belong to it by position alone.
 */
#include "platform/sketchup/model/Geometry.h"

#include <algorithm>

namespace skp {
namespace {

void LinkUse(Geometry& geometry, EdgeUse& use) {
    Edge& edge = geometry.edges[use.edge];
    // The use becomes the new head and points at the old one, so it must already lie in `uses` to
    // have an index.
    use.partner = std::exchange(edge.lastUse, geometry.IndexOf(use));
    ++edge.useCount;
}

}  // namespace

Index Geometry::AddFace(const Face& face) {
    const Index index = NextIndex(faces);
    Face& added = faces.emplace_back(face);
    added.firstLoop = NextIndex(loops);
    added.loopCount = 0;
    normals.Reset();
    return index;
}

void Geometry::AddLoop(std::span<const DirectedEdge> loop) {
    const auto face = static_cast<Index>(faces.size() - 1);
    const Index firstUse = NextIndex(uses);
    for (const DirectedEdge edge : loop) LinkUse(*this, uses.emplace_back(EdgeUse{edge, face}));
    loops.push_back({firstUse, static_cast<Index>(loop.size())});
    ++faces.back().loopCount;
}

void Geometry::RelinkUses() {
    // All heads are cleared before any use is linked, or the new lists would run on into the old
    // ones.
    for (Edge& edge : edges) {
        edge.lastUse = none;
        edge.useCount = 0;
    }
    for (EdgeUse& use : uses)
        if (!faces[use.face].erased) LinkUse(*this, use);
}

void Geometry::EraseFace(Index face) {
    if (std::exchange(faces[face].erased, true)) return;
    ++erasedFaces;
    // The links stay as they are; `ForEachUse` passes over them because the face is marked.
    for (const EdgeUse& use : UsesOf(faces[face])) --edges[use.edge].useCount;
    normals.Reset();
}

void Geometry::EraseEdge(Index edge) {
    if (std::exchange(edges[edge].erased, true)) return;
    ++erasedEdges;
    ForEachUse(edges[edge], [&](Index use) { EraseFace(uses[use].face); });
}

Index Geometry::NextUse(Index use) const {
    // Loops lie in order of `firstUse`, so the one before the first that starts later holds the
    // use. With loops starting at 0 and 4, use 3 falls in the first, whose end it is, and 0
    // follows.
    const Loop& loop = *--std::ranges::upper_bound(LoopsOf(faces[uses[use].face]), use, {}, &Loop::firstUse);
    return use + 1 == loop.firstUse + loop.useCount ? loop.firstUse : use + 1;
}

const Texture* Geometry::TextureOf(const Side& side) const {
    const Material* material = materials[side.material];
    return material ? material->texture.get() : nullptr;
}

TextureMapping Geometry::MappingOf(const Face& face, const Side& side) const {
    const Texture* texture = TextureOf(side);
    return {placements[side.placement], face.plane.normal, texture ? texture->tile : double2{1, 1}};
}

}  // namespace skp
