#include "platform/sketchup/api/Handles.h"
#include "platform/sketchup/model/Polygons.h"
#include "platform/sketchup/model/VertexNormals.h"

using namespace skp;
using namespace skp::api;

// A helper's handle is its face's. Callers keep a million alive at once, so working things out again is cheaper than
// storing them.
namespace {

template <typename Tag>
SUResult CreateHelper(SURef<Tag>* helper, SUFaceRef face) {
    return Call([&] {
        ResolveFace(face);
        Out(helper) = View<SURef<Tag>>(face);
    });
}

template <typename Tag>
SUResult ReleaseHelper(SURef<Tag>* helper) {
    return Call([&] {
        Require(In(helper).ptr, SU_ERROR_INVALID_INPUT);
        *helper = {};
    });
}

SUResult GetUVQ(SUUVHelperRef helper, Side Face::*side, const SUPoint3D* point, SUUVQ* uvq) {
    return Call([&] {
        const auto [entities, face] = ResolveFace(helper);
        Out(uvq) = As<SUUVQ>(entities.MappingOf(face, face.*side).At(double3::From(In(point))));
    });
}

/// Good until this thread's next call.
std::span<const math::Triangle> TrianglesOf(SUMeshHelperRef helper) {
    static constexpr math::Triangle itself[] = {{0, 1, 2}};
    const auto [entities, face] = ResolveFace(helper);
    if (entities.UsesOf(face).size() == 3) return itself;

    thread_local FaceShape shape;
    shape.Load(entities, face);
    return shape.Triangulate();
}

}  // namespace

SUResult SUFaceGetUVHelper(SUFaceRef face, bool, bool, SUTextureWriterRef, SUUVHelperRef* helper) {
    return CreateHelper(helper, face);
}

SUResult SUUVHelperRelease(SUUVHelperRef* helper) {
    return ReleaseHelper(helper);
}

SUResult SUUVHelperGetFrontUVQ(SUUVHelperRef helper, const SUPoint3D* point, SUUVQ* uvq) {
    return GetUVQ(helper, &Face::front, point, uvq);
}

SUResult SUUVHelperGetBackUVQ(SUUVHelperRef helper, const SUPoint3D* point, SUUVQ* uvq) {
    return GetUVQ(helper, &Face::back, point, uvq);
}

SUResult SUMeshHelperCreate(SUMeshHelperRef* helper, SUFaceRef face) {
    return CreateHelper(helper, face);
}

SUResult SUMeshHelperRelease(SUMeshHelperRef* helper) {
    return ReleaseHelper(helper);
}

SUResult SUMeshHelperGetNumVertices(SUMeshHelperRef helper, size_t* count) {
    return SUFaceGetNumEdgeUses(View<SUFaceRef>(helper), count);
}

SUResult SUMeshHelperGetNumTriangles(SUMeshHelperRef helper, size_t* count) {
    return Call([&] { Out(count) = TrianglesOf(helper).size(); });
}

SUResult SUMeshHelperGetVertices(SUMeshHelperRef helper, size_t capacity, SUPoint3D vertices[], size_t* count) {
    return Call([&] {
        const auto [entities, face] = ResolveFace(helper);
        const ListOut list(capacity, vertices, count);
        for (const EdgeUse& use : entities.UsesOf(face)) list(As<SUPoint3D>(entities.vertices[entities.StartOf(use)]));
    });
}

SUResult SUMeshHelperGetNormals(SUMeshHelperRef helper, size_t capacity, SUVector3D normals[], size_t* count) {
    return Call([&] {
        const auto [entities, face] = ResolveFace(helper);
        const ListOut list(capacity, normals, count);
        const VertexNormals& averaged =
            entities.normals.Get([&geometry = entities] { return VertexNormals(geometry); });
        for (const EdgeUse& use : entities.UsesOf(face))
            list(As<SUVector3D>(averaged.At(entities, entities.IndexOf(use))));
    });
}

SUResult SUMeshHelperGetFrontSTQCoords(SUMeshHelperRef helper, size_t capacity, SUPoint3D stq[], size_t* count) {
    return Call([&] {
        const auto [entities, face] = ResolveFace(helper);
        const ListOut list(capacity, stq, count);
        const TextureMapping mapping = entities.MappingOf(face, face.front);
        for (const EdgeUse& use : entities.UsesOf(face))
            list(As<SUPoint3D>(mapping.At(entities.vertices[entities.StartOf(use)])));
    });
}

SUResult SUMeshHelperGetVertexIndices(SUMeshHelperRef helper, size_t capacity, size_t indices[], size_t* count) {
    return Call([&] {
        const std::span triangles = TrianglesOf(helper);
        const ListOut list(capacity, indices, count);
        for (const math::Triangle& triangle : triangles)
            for (const uint32_t corner : triangle) list(corner);
    });
}
