/*
 * Writes a geometry's edges, then its faces, as objects that point to each other by slot. Vertices
 * and curves have no pass of their own: each is written inside the first edge that uses it, and
 * later edges only refer to it. Materials and layers must already have their slots in the shared
 * map.
 */
#include "platform/sketchup/file/WriteGeometry.h"

#include "platform/sketchup/file/WriteAttributes.h"

namespace skp {
namespace {

/// The slots of a palette's items, by their index.
class PaletteSlots {
public:
    template <typename T>
    PaletteSlots(const Palette<T>& palette, const SharedSlots& shared) {
        // Throws std::out_of_range for an item that the map lacks, so a palette must be written
        // before the geometry that uses it.
        for (const auto& item : palette.Items()) slots.push_back(shared.at(item.get()));
    }

    // Slot 0 goes out as a null pointer.
    Slot operator[](Index index) const { return index == none ? 0 : slots[index]; }

private:
    std::vector<Slot> slots;
};

const Dictionaries& DictionariesOf(const SparseEntities& entities, Index index) {
    // Static, because the function returns a reference to it.
    static const Dictionaries empty;
    const auto found = entities.empty() ? entities.end() : entities.find(index);
    return found == entities.end() ? empty : found->second.dictionaries;
}

uint32_t FlagsOf(const Side& side, const TexturePlacement& placement) {
    return side.placement == none ? 0 : SideFlag::placed | (placement.direction ? SideFlag::projected : 0);
}

class GeometryWriter {
public:
    GeometryWriter(ObjectWriter& out, const Geometry& geometry, const SharedSlots& shared)
        : out(out), geometry(geometry), materials(geometry.materials, shared), layers(geometry.layers, shared) {}

    // The lengths come first, because a curve's body states its length when its first edge is
    // written. Edges precede faces, because loops refer to the slots of edges.
    void Write() {
        for (const Edge& edge : geometry.edges) {
            // Erased edges do not count: a curve of 12 edges with 2 of them erased is written with
            // length 10.
            if (!edge.erased && edge.curve != none) ++curveLengths[edge.curve];
        }
        for (Index edge = 0; edge < geometry.edges.size(); ++edge) {
            if (!geometry.edges[edge].erased) WriteEdge(edge);
        }
        for (Index face = 0; face < geometry.faces.size(); ++face) {
            if (!geometry.faces[face].erased) WriteFace(face);
        }
    }

private:
    void WriteVertex(Index index) {
        // Introduce also stores the new slot in vertexSlots, so a second edge at this vertex
        // writes just a reference and stops here.
        if (!out.Introduce(Class::Vertex, vertexSlots[index])) return;
        WriteEntity(out, DictionariesOf(geometry.vertexEntities, index));
        out.Put(geometry.vertices[index]);
    }

    void WriteCurve(Index index) {
        if (index == none) return out.Put(nullPointer);
        const Curve& curve = geometry.curves[index];
        if (!out.Introduce(curve.arc ? Class::ArcCurve : Class::Curve, curveSlots[index])) return;
        WriteEntity(out, curve.dictionaries);
        out.Put(curve.polygon, curveLengths[index]);
        if (curve.arc) out.Put(*curve.arc);
    }

    void WriteEdge(Index index) {
        const Edge& edge = geometry.edges[index];
        edgeSlots[index] = out.New(Class::Edge);
        WriteEntity(out, DictionariesOf(geometry.edgeEntities, index));
        WriteDrawing(out, materials[edge.material], edge.flags, layers[edge.layer]);
        WriteVertex(edge.start);
        WriteVertex(edge.end);
        WriteCurve(edge.curve);
    }

    void WriteFace(Index index) {
        const Face& face = geometry.faces[index];
        out.New(Class::Face);
        const Dictionaries& dictionaries = DictionariesOf(geometry.faceEntities, index);
        // Texture placements travel as the first object in the face's attribute container, so one
        // placed side is enough to open a container even when there are no dictionaries.
        if (face.front.placement == none && face.back.placement == none) {
            WriteEntity(out, dictionaries);
        } else {
            BeginAttributes(out);
            WritePlacements(face);
            EndAttributes(out, dictionaries);
        }
        // The common drawing fields hold only the front material; the back one follows the loops.
        WriteDrawing(out, materials[face.front.material], face.flags, layers[face.layer]);
        out.Put(face.plane, face.loopCount);
        // The first loop of a face is its outer one, and the others are written as inner loops.
        for (Index i = 0; i < face.loopCount; ++i) WriteLoop(geometry.loops[face.firstLoop + i], i == 0);
        out.Refer(materials[face.back.material]);
    }

    void WritePlacements(const Face& face) {
        constexpr uint32_t noPins = 0;
        const TexturePlacement front = geometry.placements[face.front.placement];
        const TexturePlacement back = geometry.placements[face.back.placement];
        // Both sides are always written. A missing direction becomes a zero vector, and the flags
        // at the end tell whether a side is placed and whether it is projected.
        out.New(Class::FaceTextureCoords);
        out.Put(plainEntity, 0, front.matrix, front.direction.value_or(double3{}), back.matrix,
                back.direction.value_or(double3{}), noPins, noPins, FlagsOf(face.front, front),
                FlagsOf(face.back, back));
    }

    void WriteLoop(const Loop& loop, bool isOuter) {
        constexpr bool knownToBeConvex = false;
        const Slot slot = out.New(Class::Loop);
        out.Put(plainEntity, isOuter, knownToBeConvex);
        for (const EdgeUse& use : geometry.UsesOf(loop)) {
            out.New(Class::EdgeUse);
            out.Put(plainEntity);
            out.Refer(edgeSlots[use.edge]);
            out.Put(use.reversed != 0);
            // Each use points back to its loop, whose slot is known since New hands it out before
            // the body.
            out.Refer(slot);
        }
        // Ends the list of uses, which has no count.
        out.Put(nullPointer);
    }

    ObjectWriter& out;
    const Geometry& geometry;
    const PaletteSlots materials, layers;
    // A slot of 0 means not yet written. These vectors take their sizes from geometry, which must
    // therefore stay declared above them.
    std::vector<Slot> vertexSlots = std::vector<Slot>(geometry.vertices.size());
    std::vector<Slot> edgeSlots = std::vector<Slot>(geometry.edges.size());
    std::vector<Slot> curveSlots = std::vector<Slot>(geometry.curves.size());
    std::vector<uint32_t> curveLengths = std::vector<uint32_t>(geometry.curves.size());
};

}  // namespace

void WriteGeometry(ObjectWriter& out, const Geometry& geometry, const SharedSlots& shared) {
    GeometryWriter(out, geometry, shared).Write();
}

}  // namespace skp
