#include "platform/sketchup/model/GeometryInput.h"

#include "platform/sketchup/api/Handles.h"
#include "platform/sketchup/model/Welder.h"

using namespace skp;
using namespace skp::api;

namespace {

/// A loop does not know its input yet, so it cannot use that one's palettes.
struct LoopCorner {
    Index vertex = 0;
    DrawingFlags flags = {};
    Material* material = nullptr;
    Layer* layer = nullptr;
};

using LoopInput = std::vector<LoopCorner>;

/// Loops come and go by the million, one at a time, so each thread keeps its last for the next.
thread_local std::unique_ptr<LoopInput> spareLoop;

GeometryInput& ResolveInput(SUGeometryInputRef ref) {
    return ObjectOf<GeometryInput>(ref, SURefType_GeometryInput);
}

LoopInput& ResolveLoop(SULoopInputRef ref) {
    return ObjectOf<LoopInput>(ref, SURefType_LoopInput);
}

void Recycle(SULoopInputRef* loop) {
    spareLoop.reset(&ResolveLoop(In(loop)));
    spareLoop->clear();
    *loop = {};
}

Index IndexIn(size_t index) {
    Require(index < none, SU_ERROR_OUT_OF_RANGE);
    return static_cast<Index>(index);
}

template <typename T>
T& At(std::vector<T>& items, size_t index) {
    Require(index < items.size(), SU_ERROR_OUT_OF_RANGE);
    return items[index];
}

/// A closed mesh has two triangles for each vertex. Room that stays untouched costs nothing, but growing does.
void ReserveForMesh(GeometryInput& input) {
    constexpr size_t boldestGuess = 10'000'000;
    const size_t triangles = std::min(2 * input.vertices.size(), boldestGuess);
    ReserveMore(input.faces, triangles);
    ReserveMore(input.corners, 3 * triangles);
    ReserveMore(input.uvs, 3 * triangles);
}

GeometryInput::Run UseUp(GeometryInput& input, SULoopInputRef* loop) {
    const LoopInput& corners = ResolveLoop(In(loop));
    const GeometryInput::Run run{NextIndex(input.corners), IndexIn(corners.size())};
    for (const LoopCorner& corner : corners)
        Append(input.corners, {corner.vertex, input.materials.IndexOf(corner.material),
                               input.layers.IndexOf(corner.layer), corner.flags});
    Recycle(loop);
    return run;
}

GeometryInput::Corner& EdgeAt(SUGeometryInputRef input, size_t edge) {
    return At(ResolveInput(input).edges, edge).start;
}

/// Shares the texture coordinates of the face's other side when they are the same, as they nearly always are.
GeometryInput::Side MakeSide(GeometryInput& input, const SUMaterialInput& given, const GeometryInput::Side& other) {
    Require(given.uvCount <= std::size(given.uvs), SU_ERROR_OUT_OF_RANGE);
    const Index material = input.materials.IndexOf(ResolveOptional(given.material));
    if (material == none) return {};

    std::array<GeometryInput::Uv, 4> storage;
    const std::span uvs(storage.data(), given.uvCount);
    for (size_t k = 0; k < uvs.size(); ++k)
        uvs[k] = {{given.uvs[k].x, given.uvs[k].y}, IndexIn(given.vertexIndices[k])};
    if (std::ranges::equal(uvs, std::span(input.uvs).subspan(other.uvs.first, other.uvs.count)))
        return {material, other.uvs};

    const GeometryInput::Run run{NextIndex(input.uvs), static_cast<Index>(uvs.size())};
    ReserveMore(input.uvs, uvs.size());
    input.uvs.insert(input.uvs.end(), uvs.begin(), uvs.end());
    return {material, run};
}

}  // namespace

SUResult SULoopInputCreate(SULoopInputRef* loop) {
    if (!spareLoop) return Create<LoopInput>(loop, SURefType_LoopInput);
    return Call([&] {
        SULoopInputRef& created = Out(loop);
        created = {spareLoop.release(), 0, SURefType_LoopInput};
    });
}

SUResult SULoopInputRelease(SULoopInputRef* loop) {
    return Call([&] { Recycle(loop); });
}

SUResult SULoopInputAddVertexIndex(SULoopInputRef loop, size_t vertex) {
    return Call([&] { ResolveLoop(loop).push_back({IndexIn(vertex)}); });
}

SUResult SULoopInputEdgeSetHidden(SULoopInputRef loop, size_t edge, bool hidden) {
    return Call([&] { At(ResolveLoop(loop), edge).flags.hidden = hidden; });
}

SUResult SULoopInputEdgeSetSoft(SULoopInputRef loop, size_t edge, bool soft) {
    return Call([&] { At(ResolveLoop(loop), edge).flags.soft = soft; });
}

SUResult SULoopInputEdgeSetSmooth(SULoopInputRef loop, size_t edge, bool smooth) {
    return Call([&] { At(ResolveLoop(loop), edge).flags.smooth = smooth; });
}

SUResult SULoopInputEdgeSetMaterial(SULoopInputRef loop, size_t edge, SUMaterialRef material) {
    return Call([&] { At(ResolveLoop(loop), edge).material = ResolveOptional(material); });
}

SUResult SULoopInputEdgeSetLayer(SULoopInputRef loop, size_t edge, SULayerRef layer) {
    return Call([&] { At(ResolveLoop(loop), edge).layer = ResolveOptional(layer); });
}

SUResult SUGeometryInputCreate(SUGeometryInputRef* input) {
    return Create<GeometryInput>(input, SURefType_GeometryInput);
}

SUResult SUGeometryInputRelease(SUGeometryInputRef* input) {
    return Release<GeometryInput>(input, SURefType_GeometryInput);
}

SUResult SUGeometryInputSetVertices(SUGeometryInputRef input, size_t count, const SUPoint3D points[]) {
    return Call([&] {
        GeometryInput& target = ResolveInput(input);
        const std::span given = In(count, points);
        target.vertices = MakePool<double3>(IndexIn(count));
        std::ranges::transform(given, target.vertices.begin(), double3::From<SUPoint3D>);
        ReserveForMesh(target);
    });
}

SUResult SUGeometryInputAddVertex(SUGeometryInputRef input, const SUPoint3D* point) {
    return Call([&] { Append(ResolveInput(input).vertices, double3::From(In(point))); });
}

SUResult SUGeometryInputAddEdge(SUGeometryInputRef input, size_t start, size_t end, size_t* index) {
    return Call([&] {
        const Index added = Append(ResolveInput(input).edges, {{IndexIn(start)}, IndexIn(end)});
        if (index) *index = added;
    });
}

SUResult SUGeometryInputEdgeSetHidden(SUGeometryInputRef input, size_t edge, bool hidden) {
    return Call([&] { EdgeAt(input, edge).flags.hidden = hidden; });
}

SUResult SUGeometryInputEdgeSetSoft(SUGeometryInputRef input, size_t edge, bool soft) {
    return Call([&] { EdgeAt(input, edge).flags.soft = soft; });
}

SUResult SUGeometryInputEdgeSetSmooth(SUGeometryInputRef input, size_t edge, bool smooth) {
    return Call([&] { EdgeAt(input, edge).flags.smooth = smooth; });
}

SUResult SUGeometryInputEdgeSetMaterial(SUGeometryInputRef input, size_t edge, SUMaterialRef material) {
    return Call(
        [&] { EdgeAt(input, edge).material = ResolveInput(input).materials.IndexOf(ResolveOptional(material)); });
}

SUResult SUGeometryInputEdgeSetLayer(SUGeometryInputRef input, size_t edge, SULayerRef layer) {
    return Call([&] { EdgeAt(input, edge).layer = ResolveInput(input).layers.IndexOf(ResolveOptional(layer)); });
}

SUResult SUGeometryInputAddFace(SUGeometryInputRef input, SULoopInputRef* outerLoop, size_t* index) {
    return Call([&] {
        GeometryInput& target = ResolveInput(input);
        const Index added = Append(target.faces, {UseUp(target, outerLoop)});
        if (index) *index = added;
    });
}

SUResult SUGeometryInputFaceAddInnerLoop(SUGeometryInputRef input, size_t face, SULoopInputRef* innerLoop) {
    return Call([&] {
        GeometryInput& target = ResolveInput(input);
        Require(face < target.faces.size(), SU_ERROR_OUT_OF_RANGE);
        target.holes.push_back({IndexIn(face), UseUp(target, innerLoop)});
    });
}

SUResult SUGeometryInputFaceSetFrontMaterial(SUGeometryInputRef input, size_t face, const SUMaterialInput* material) {
    return Call([&] {
        GeometryInput& target = ResolveInput(input);
        GeometryInput::Face& painted = At(target.faces, face);
        painted.front = MakeSide(target, In(material), painted.back);
    });
}

SUResult SUGeometryInputFaceSetBackMaterial(SUGeometryInputRef input, size_t face, const SUMaterialInput* material) {
    return Call([&] {
        GeometryInput& target = ResolveInput(input);
        GeometryInput::Face& painted = At(target.faces, face);
        painted.back = MakeSide(target, In(material), painted.front);
    });
}

SUResult SUGeometryInputFaceSetHidden(SUGeometryInputRef input, size_t face, bool hidden) {
    return Call([&] { At(ResolveInput(input).faces, face).flags.hidden = hidden; });
}

SUResult SUGeometryInputFaceSetLayer(SUGeometryInputRef input, size_t face, SULayerRef layer) {
    return Call([&] {
        GeometryInput& target = ResolveInput(input);
        At(target.faces, face).layer = target.layers.IndexOf(ResolveOptional(layer));
    });
}

SUResult SUEntitiesFill(SUEntitiesRef entities, SUGeometryInputRef input, bool weld) {
    return Call([&] { Fill(Resolve(entities), ResolveInput(input), weld ? Welder::tolerance : 0); });
}
