/*
 * Copies the faces and standalone edges of one entities collection into another. Everything is
 * first gathered in a geometry input, face by face and then edge by edge, and a single fill at the
 * end writes it to the target. The copier keeps a running vertex count, by which loops, textures
 * and edges refer to their vertices. A failure in a vertex, loop, texture or face property ends
 * the copy before the fill, while a failed edge property is only logged.
 */
#include "VelmoraCore/skp/CopyGeometry.h"

#include <algorithm>
#include <vector>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/TextureCorners.h"

namespace Velmora::SkpUtil {
namespace {

/// The calls that style an edge of a loop input, or a standalone one of a geometry input.
template <typename Input>
struct EdgeSetters {
    SUResult (*hidden)(Input, size_t, bool);
    SUResult (*smooth)(Input, size_t, bool);
    SUResult (*soft)(Input, size_t, bool);
    SUResult (*layer)(Input, size_t, SULayerRef);
    SUResult (*material)(Input, size_t, SUMaterialRef);
};

// The two tables let one function style both kinds of edge, as their setters differ only in the
// input they take.
constexpr EdgeSetters<SULoopInputRef> loopEdge{SULoopInputEdgeSetHidden, SULoopInputEdgeSetSmooth,
                                               SULoopInputEdgeSetSoft, SULoopInputEdgeSetLayer,
                                               SULoopInputEdgeSetMaterial};
constexpr EdgeSetters<SUGeometryInputRef> standaloneEdge{SUGeometryInputEdgeSetHidden, SUGeometryInputEdgeSetSmooth,
                                                         SUGeometryInputEdgeSetSoft, SUGeometryInputEdgeSetLayer,
                                                         SUGeometryInputEdgeSetMaterial};

// Nothing is returned, so an edge that cannot be styled still stays in the copy. A flag that
// cannot be read is set as false.
template <typename Input>
void CopyEdgeProperties(SUEdgeRef edge, Input input, size_t index, const EdgeSetters<Input>& set) {
    const SUDrawingElementRef element = SUEdgeToDrawingElement(edge);
    bool hidden = false, smooth = false, soft = false;
    SULayerRef layer;
    SUMaterialRef material;
    Check(SUDrawingElementGetHidden(element, &hidden), "cannot get edge visibility");
    Check(set.hidden(input, index, hidden), "cannot set edge visibility");
    Check(SUEdgeGetSmooth(edge, &smooth), "cannot get edge smoothness");
    Check(set.smooth(input, index, smooth), "cannot set edge smoothness");
    Check(SUEdgeGetSoft(edge, &soft), "cannot get edge softness");
    Check(set.soft(input, index, soft), "cannot set edge softness");
    Check(SUDrawingElementGetLayer(element, &layer), "cannot get edge layer");
    Check(set.layer(input, index, layer), "cannot set edge layer");
    // An edge without a material of its own is normal: nothing is logged, and the new edge is left
    // without one.
    if (IsPresent(Check, SUDrawingElementGetMaterial(element, &material), "cannot get edge material")) {
        Check(set.material(input, index, material), "cannot set edge material");
    }
}

// The calls for one side of a face, each with its failure text, so that `CopyPaint` can treat
// front and back in one loop.
struct Side {
    SUResult (*getMaterial)(SUFaceRef, SUMaterialRef*);
    const char* cannotGetMaterial;
    SUResult (*getUVQ)(SUUVHelperRef, const SUPoint3D*, SUUVQ*);
    const char* cannotGetUVQ;
    SUResult (*setMaterial)(SUGeometryInputRef, size_t, const SUMaterialInput*);
    const char* cannotSetMaterial;
};

constexpr Side sides[] = {
    {SUFaceGetFrontMaterial, "cannot get face front material", SUUVHelperGetFrontUVQ, "cannot get frontUV",
     SUGeometryInputFaceSetFrontMaterial, "cannot set face front material input"},
    {SUFaceGetBackMaterial, "cannot get face back material", SUUVHelperGetBackUVQ, "cannot get backUV",
     SUGeometryInputFaceSetBackMaterial, "cannot set face back material input"},
};

/// Every corner gets a vertex of its own, and the fill welds them again.
class GeometryCopier {
public:
    // Borrows the input, which must outlive the copier. It should be a new one, as the count of
    // vertices starts at 0.
    explicit GeometryCopier(SUGeometryInputRef input) : input(input) {}

    // The order of the steps matters. `firstVertex` is noted before the outer loop adds its
    // vertices, and the face must exist before its index can be used. Paint comes before the inner
    // loops because `CopyLoop` clears the corners that the paint needs. The first step to fail
    // skips the rest.
    bool CopyFace(SUFaceRef face) {
        const size_t firstVertex = vertexCount;
        SULoopRef outer;
        OwnedLoopInput loop;
        size_t index = 0;
        // The loop is passed through `Out` because adding the face uses it up. If `CopyLoop` fails
        // first, the owner releases it.
        return Check(SUFaceGetOuterLoop(face, &outer), "cannot get face outer loop") && CopyLoop(outer, loop) &&
               Check(SUGeometryInputAddFace(input, loop.Out(), &index), "cannot add face to geomInput") &&
               CopyPaint(face, index, firstVertex) && CopyInnerLoops(face, index) && CopyFaceProperties(face, index);
    }

    bool CopyEdge(SUEdgeRef edge) {
        SUVertexRef start, end;
        SUEdgeGetStartVertex(edge, &start);
        SUEdgeGetEndVertex(edge, &end);
        size_t index = 0;
        // The edge refers to the two vertices just added. With 8 vertices in the input before,
        // they become 8 and 9, which are `vertexCount - 2` and `vertexCount - 1` by then.
        if (!CopyVertex(start, "cannot get edge start vertex position",
                        "cannot get add edge start vertex to geomInput") ||
            !CopyVertex(end, "cannot get edge end vertex position", "cannot get add edge end vertex to geomInput") ||
            !Check(SUGeometryInputAddEdge(input, vertexCount - 2, vertexCount - 1, &index),
                   "cannot add edge to geomInput")) {
            return false;
        }
        CopyEdgeProperties(edge, input, index, standaloneEdge);
        return true;
    }

private:
    bool CopyVertex(SUVertexRef vertex, const char* cannotGet, const char* cannotAdd) {
        SUPoint3D point;
        if (!Check(SUVertexGetPosition(vertex, &point), cannotGet) ||
            !Check(SUGeometryInputAddVertex(input, &point), cannotAdd)) {
            return false;
        }
        // The corner and the count advance only once the input has accepted the vertex, so the
        // newest vertex always has the index `vertexCount - 1`.
        corners.push_back(math::double3::From(point));
        ++vertexCount;
        return true;
    }

    // Leaves the loop's points in `corners`, in the order in which their vertices were added. The
    // loop input in `copy` belongs to the caller, also after a failure.
    bool CopyLoop(SULoopRef loop, OwnedLoopInput& copy) {
        size_t count = 0;
        if (!Check(SULoopGetNumVertices(loop, &count), "cannot get loop vertex count")) return false;
        vertices.resize(count);
        // A loop is closed, so it has as many edges as vertices and one count serves both lists.
        edges.resize(count);
        corners.clear();
        if (!Check(SULoopGetVertices(loop, count, vertices.data(), &count), "cannot get loop vertices") ||
            !Check(SULoopGetEdges(loop, count, edges.data(), &count), "cannot get loop edges")) {
            return false;
        }

        SULoopInputCreate(copy.Out());
        for (size_t k = 0; k < count; ++k) {
            if (!CopyVertex(vertices[k], "cannot get vertex position", "cannot get add vertex to geomInput") ||
                !Check(SULoopInputAddVertexIndex(copy, vertexCount - 1), "cannot get add vertexIndex to loopInput")) {
                return false;
            }
            // The loop input addresses its edges by their position in the loop, so this takes `k`
            // and not the vertex's index in the whole input.
            CopyEdgeProperties(edges[k], copy.Get(), k, loopEdge);
        }
        return true;
    }

    /// Right after the outer loop, whose corners place the textures.
    bool CopyPaint(SUFaceRef face, size_t index, size_t firstVertex) {
        Owned<SUUVHelperRef, SUUVHelperRelease> helper;
        if (!Check(SUFaceGetUVHelper(face, true, true, {}, helper.Out()), "cannot get face UVhelper")) return false;

        for (const Side& side : sides) {
            SUMaterialInput paint;
            const SUResult result = side.getMaterial(face, &paint.material);
            // A side without a material is left unpainted, and the loop goes on to the other side.
            // Any other failure gives up the face.
            if (result == SU_ERROR_NO_DATA) continue;
            if (!Check(result, side.cannotGetMaterial)) return false;

            // The picked numbers are positions in `corners`, which still holds the outer loop at
            // this point.
            for (const size_t corner : PickTextureCorners(corners)) {
                const SUPoint3D point{corners[corner].x, corners[corner].y, corners[corner].z};
                SUUVQ uvq;
                if (!Check(side.getUVQ(helper, &point, &uvq), side.cannotGetUVQ)) return false;
                // The coordinates are homogeneous, so u and v are divided by q: (2, 1, 2) becomes
                // (1, 0.5).
                paint.uvs[paint.uvCount] = {uvq.u / uvq.q, uvq.v / uvq.q};
                // Turns a position in the loop into an index in the whole input: with
                // `firstVertex` 10, corner 2 is vertex 12. The count rises only here, so that the
                // coordinates and their vertex share a slot.
                paint.vertexIndices[paint.uvCount++] = firstVertex + corner;
            }
            if (!Check(side.setMaterial(input, index, &paint), side.cannotSetMaterial)) return false;
        }
        return true;
    }

    bool CopyInnerLoops(SUFaceRef face, size_t index) {
        size_t count = 0;
        if (!Check(SUFaceGetNumInnerLoops(face, &count), "cannot get number of face inner loops")) return false;
        if (count == 0) return true;
        std::vector<SULoopRef> holes(count);
        if (!Check(SUFaceGetInnerLoops(face, count, holes.data(), &count), "cannot get face inner loops")) return false;

        // Each hole gets a loop input of its own, which the face takes over when it is added. The
        // first hole to fail ends the walk.
        return std::ranges::all_of(holes, [&](SULoopRef hole) {
            OwnedLoopInput loop;
            return CopyLoop(hole, loop) &&
                   Check(SUGeometryInputFaceAddInnerLoop(input, index, loop.Out()), "cannot set face inner loop");
        });
    }

    // Unlike with edges, a visibility or layer that cannot be copied fails the face and with it
    // the whole copy.
    bool CopyFaceProperties(SUFaceRef face, size_t index) {
        const SUDrawingElementRef element = SUFaceToDrawingElement(face);
        bool hidden = false;
        SULayerRef layer;
        return Check(SUDrawingElementGetHidden(element, &hidden), "cannot get face visibility") &&
               Check(SUGeometryInputFaceSetHidden(input, index, hidden), "cannot set face visibility") &&
               Check(SUDrawingElementGetLayer(element, &layer), "cannot get face layer") &&
               Check(SUGeometryInputFaceSetLayer(input, index, layer), "cannot set face layer");
    }

    SUGeometryInputRef input;
    // Runs on over all faces and edges, since the input numbers its vertices from first to last.
    // Resetting it for each face would make later loops refer to the vertices of the first.
    size_t vertexCount = 0;

    // Of the loop that was copied last.
    std::vector<SUVertexRef> vertices;
    std::vector<SUEdgeRef> edges;
    std::vector<math::double3> corners;
};

}  // namespace

// Returns false after the first failure that ends the copy. The target is touched by nothing but
// the fill, so any earlier failure leaves it as it was.
bool CopyGeometry(SUEntitiesRef from, SUEntitiesRef to) {
    size_t faceCount = 0, edgeCount = 0;
    if (!Check(SUEntitiesGetNumFaces(from, &faceCount), "cannot get SUEntitiesFrom face count") ||
        !Check(SUEntitiesGetNumEdges(from, true, &edgeCount), "cannot get SUEntitiesFrom standalone edge count")) {
        return false;
    }
    // Nothing to copy counts as success, and no geometry input is created.
    if (faceCount + edgeCount == 0) return true;

    // The other edges come with the loops of their faces.
    std::vector<SUFaceRef> faces(faceCount);
    std::vector<SUEdgeRef> edges(edgeCount);
    OwnedGeometryInput input;
    if (!Check(SUEntitiesGetFaces(from, faceCount, faces.data(), &faceCount), "cannot get SUEntitiesFrom faces") ||
        !Check(SUEntitiesGetEdges(from, true, edgeCount, edges.data(), &edgeCount),
               "cannot get SUEntitiesFrom standalone edges") ||
        !Check(SUGeometryInputCreate(input.Out()), "cannot create geometry input")) {
        return false;
    }

    // One copier serves all faces and edges, because its vertex count has to match the one input.
    GeometryCopier copier(input);
    // The last argument of the fill asks for the welding. A cube arrives as 6 faces with 4
    // vertices each, 24 in all, and is joined again at its 8 corners.
    return std::ranges::all_of(faces, [&](SUFaceRef face) { return copier.CopyFace(face); }) &&
           std::ranges::all_of(edges, [&](SUEdgeRef edge) { return copier.CopyEdge(edge); }) &&
           Check(SUEntitiesFill(to, input, true), "cannot add geomInput to SUEntitiesTo");
}

}  // namespace Velmora::SkpUtil
