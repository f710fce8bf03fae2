/*
 * Answers questions about faces, loops, edge uses, edges and vertices, which are places in the
 * arrays of one collection. Each call resolves its handle to the collection and the item, follows
 * indices from that item to its neighbors, and wraps them as handles of the same collection and
 * its present generation. Uses and loops are checked through the face they belong to. The calls
 * that return a number have a partner that fills an array, and both must count alike.
 */
#include "platform/sketchup/api/Handles.h"

using namespace skp;
using namespace skp::api;

namespace {

// A use is gone when its face is erased, so the face's mark is tested besides the handle itself.
Element<EdgeUse> ResolveUse(SUEdgeUseRef ref) {
    const Element<EdgeUse> use = ElementOf(ref, SURefType_EdgeUse, &Geometry::uses);
    Require(!use.entities.faces[use.item.face].erased, SU_ERROR_INVALID_INPUT);
    return use;
}

Element<Loop> ResolveLoop(SULoopRef ref) {
    const Element<Loop> loop = ElementOf(ref, SURefType_Loop, &Geometry::loops);
    // Called only for its checks; the result is dropped. A loop whose first use is 12 is looked up
    // there, and if use 12 belongs to face 4 and that is erased, the loop's handle fails too.
    ResolveUse(ElementRef<SUEdgeUseRef>(loop.entities, loop.item.firstUse, SURefType_EdgeUse));
    return loop;
}

// `side` picks the front or back of the face. What it holds is an index into the collection's
// materials, and a null entry there gives an invalid handle.
SUResult GetMaterial(SUFaceRef ref, Side Face::*side, SUMaterialRef* material) {
    return Call([&] {
        const auto [entities, face] = ResolveFace(ref);
        return OutIfAny(material, RefTo(entities.materials[(face.*side).material]));
    });
}

}  // namespace

SUResult SUVertexGetPosition(SUVertexRef vertex, SUPoint3D* position) {
    return Call([&] { Out(position) = As<SUPoint3D>(ElementOf(vertex, SURefType_Vertex, &Geometry::vertices).item); });
}

// Copies the handle without looking at the edge. One that is erased still converts, and fails only
// when it is resolved.
SUEntityRef SUEdgeToEntity(SUEdgeRef edge) {
    return View<SUEntityRef>(edge);
}

SUDrawingElementRef SUEdgeToDrawingElement(SUEdgeRef edge) {
    return View<SUDrawingElementRef>(edge);
}

SUResult SUEdgeGetStartVertex(SUEdgeRef edge, SUVertexRef* vertex) {
    return Call([&] {
        const auto [entities, asked] = ResolveEdge(edge);
        Out(vertex) = ElementRef<SUVertexRef>(entities, asked.start, SURefType_Vertex);
    });
}

SUResult SUEdgeGetEndVertex(SUEdgeRef edge, SUVertexRef* vertex) {
    return Call([&] {
        const auto [entities, asked] = ResolveEdge(edge);
        Out(vertex) = ElementRef<SUVertexRef>(entities, asked.end, SURefType_Vertex);
    });
}

SUResult SUEdgeGetSoft(SUEdgeRef edge, bool* soft) {
    return Call([&] { Out(soft) = ResolveEdge(edge).item.flags.soft; });
}

SUResult SUEdgeSetSoft(SUEdgeRef edge, bool soft) {
    return Call([&] { ResolveEdge(edge).item.flags.soft = soft; });
}

SUResult SUEdgeGetSmooth(SUEdgeRef edge, bool* smooth) {
    return Call([&] { Out(smooth) = ResolveEdge(edge).item.flags.smooth; });
}

SUResult SUEdgeSetSmooth(SUEdgeRef edge, bool smooth) {
    return Call([&] {
        // The names are bound to references, so the flag is written in the collection's own array,
        // despite the `const`.
        const auto [entities, changed] = ResolveEdge(edge);
        changed.flags.smooth = smooth;
        // The collection's normals depend on which edges are smooth, so they are reset here.
        // `SUEdgeSetSoft` has no need to.
        entities.normals.Reset();
    });
}

SUResult SUEdgeUseGetEdge(SUEdgeUseRef use, SUEdgeRef* edge) {
    return Call([&] {
        const auto [entities, asked] = ResolveUse(use);
        Out(edge) = ElementRef<SUEdgeRef>(entities, asked.edge, SURefType_Edge);
    });
}

SUResult SUEdgeUseGetFace(SUEdgeUseRef use, SUFaceRef* face) {
    return Call([&] {
        const auto [entities, asked] = ResolveUse(use);
        Out(face) = ElementRef<SUFaceRef>(entities, asked.face, SURefType_Face);
    });
}

SUResult SUEdgeUseGetNumPartners(SUEdgeUseRef use, size_t* count) {
    return Call([&] {
        const auto [entities, asked] = ResolveUse(use);
        // `useCount` includes the use that was asked about. An edge between two faces has 2 uses,
        // so each has 1 partner; at the border of a single face it is 0.
        Out(count) = entities.edges[asked.edge].useCount - 1;
    });
}

SUResult SUEdgeUseGetPartners(SUEdgeUseRef use, size_t capacity, SUEdgeUseRef partners[], size_t* count) {
    return Call([&] {
        const auto [entities, asked] = ResolveUse(use);
        const ListOut list(capacity, partners, count);
        entities.ForEachUse(entities.edges[asked.edge], [&](Index other) {
            // Leaves out the asked use itself, by its index, which matches the one subtracted in
            // `SUEdgeUseGetNumPartners`.
            if (other != use.index) list(ElementRef<SUEdgeUseRef>(entities, other, SURefType_EdgeUse));
        });
    });
}

SUResult SULoopGetNumVertices(SULoopRef loop, size_t* count) {
    // A loop is closed, so it has as many vertices as uses: four for a rectangle.
    return Call([&] { Out(count) = ResolveLoop(loop).item.useCount; });
}

SUResult SULoopGetVertices(SULoopRef loop, size_t capacity, SUVertexRef vertices[], size_t* count) {
    return Call([&] {
        const auto [entities, asked] = ResolveLoop(loop);
        const ListOut list(capacity, vertices, count);
        // One vertex for each use, the one where it starts. Its end is the start of the next use,
        // so adding ends would list vertices twice. The start is that of the use, not the `start`
        // of the edge.
        for (const EdgeUse& use : entities.UsesOf(asked))
            list(ElementRef<SUVertexRef>(entities, entities.StartOf(use), SURefType_Vertex));
    });
}

SUResult SULoopGetEdges(SULoopRef loop, size_t capacity, SUEdgeRef edges[], size_t* count) {
    return Call([&] {
        const auto [entities, asked] = ResolveLoop(loop);
        const ListOut list(capacity, edges, count);
        for (const EdgeUse& use : entities.UsesOf(asked))
            list(ElementRef<SUEdgeRef>(entities, use.edge, SURefType_Edge));
    });
}

SUEntityRef SUFaceToEntity(SUFaceRef face) {
    return View<SUEntityRef>(face);
}

SUDrawingElementRef SUFaceToDrawingElement(SUFaceRef face) {
    return View<SUDrawingElementRef>(face);
}

SUResult SUFaceGetNormal(SUFaceRef face, SUVector3D* normal) {
    return Call([&] { Out(normal) = As<SUVector3D>(ResolveFace(face).item.plane.normal); });
}

SUResult SUFaceGetOuterLoop(SUFaceRef face, SULoopRef* loop) {
    return Call([&] {
        const auto [entities, asked] = ResolveFace(face);
        // The loops of a face lie side by side in the array, the outer one first. The calls for
        // inner loops rely on that order.
        Out(loop) = ElementRef<SULoopRef>(entities, asked.firstLoop, SURefType_Loop);
    });
}

SUResult SUFaceGetNumInnerLoops(SUFaceRef face, size_t* count) {
    return Call([&] { Out(count) = ResolveFace(face).item.loopCount - 1; });
}

SUResult SUFaceGetInnerLoops(SUFaceRef face, size_t capacity, SULoopRef loops[], size_t* count) {
    return Call([&] {
        const auto [entities, asked] = ResolveFace(face);
        const ListOut list(capacity, loops, count);
        // Begins at 1 to pass over the outer loop. With `firstLoop` 7 and `loopCount` 3, the outer
        // loop is 7 and the inner ones are 8 and 9.
        for (Index k = 1; k < asked.loopCount; ++k)
            list(ElementRef<SULoopRef>(entities, asked.firstLoop + k, SURefType_Loop));
    });
}

SUResult SUFaceGetNumEdgeUses(SUFaceRef face, size_t* count) {
    return Call([&] {
        const auto [entities, asked] = ResolveFace(face);
        // The size of the same range that `SUFaceGetEdgeUses` walks, so an array of this capacity
        // holds them all.
        Out(count) = entities.UsesOf(asked).size();
    });
}

SUResult SUFaceGetEdgeUses(SUFaceRef face, size_t capacity, SUEdgeUseRef uses[], size_t* count) {
    return Call([&] {
        const auto [entities, asked] = ResolveFace(face);
        const ListOut list(capacity, uses, count);
        // `use` has to stay a reference: `IndexOf` is to find the place of the element in the
        // collection, which a copy would not have.
        for (const EdgeUse& use : entities.UsesOf(asked))
            list(ElementRef<SUEdgeUseRef>(entities, entities.IndexOf(use), SURefType_EdgeUse));
    });
}

SUResult SUFaceGetFrontMaterial(SUFaceRef face, SUMaterialRef* material) {
    return GetMaterial(face, &Face::front, material);
}

SUResult SUFaceGetBackMaterial(SUFaceRef face, SUMaterialRef* material) {
    return GetMaterial(face, &Face::back, material);
}
