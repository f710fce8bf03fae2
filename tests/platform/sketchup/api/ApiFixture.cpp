/*
 * Wraps the SketchUp C API in helpers that report a failed call as a test failure and go on.
 * Geometry goes in through Fill, which gathers faces in one input and welds them into an entities
 * collection, and comes back out as handles from Faces, Edges and Listed or as plain numbers from
 * MeshOf, UvAt and NormalOf. ModelFixture holds one model and its root collection, which the
 * helpers that build content add to. Saving or opening replaces both, so handles taken before that
 * have to be fetched again.
 */
#include "tests/platform/sketchup/api/ApiFixture.h"

#include "tests/support/SkpCheck.h"

namespace Testing::Api {
namespace {

// `vertexCount` runs on over the whole input and has to equal the number of vertices added so far,
// since loops name vertices by their index in the input. With two plain squares, the first loop
// gets 0 to 3 and the second 4 to 7. The loop is not released here, as adding it to a face hands
// it over.
SULoopInputRef MakeLoop(SUGeometryInputRef input, const Points& corners, bool smooth, size_t& vertexCount) {
    SULoopInputRef loop;
    EXPECT_OK(SULoopInputCreate(&loop));
    for (size_t k = 0; k < corners.size(); ++k) {
        const SUPoint3D point{corners[k].x, corners[k].y, corners[k].z};
        EXPECT_OK(SUGeometryInputAddVertex(input, &point));
        EXPECT_OK(SULoopInputAddVertexIndex(loop, vertexCount++));
        EXPECT_OK(SULoopInputEdgeSetSmooth(loop, k, smooth));
    }
    return loop;
}

// The k-th coordinate belongs to vertex `firstVertex + k`, so `firstVertex` has to be the index of
// the outline's first corner. `uvs` may not hold more entries than the arrays of SUMaterialInput.
// With no entries, the side has just its material.
SUMaterialInput MakeSide(SUMaterialRef material, const std::vector<double2>& uvs, size_t firstVertex) {
    SUMaterialInput side{.uvCount = uvs.size(), .material = material};
    for (size_t k = 0; k < uvs.size(); ++k) {
        side.uvs[k] = {uvs[k].x, uvs[k].y};
        side.vertexIndices[k] = firstVertex + k;
    }
    return side;
}

// Half the cross product of two sides, so the direction follows the winding. The corners (0,0,0),
// (1,0,0), (0,1,0) give (0,0,0.5). An index outside the mesh throws through at().
double3 TriangleArea(const Mesh& mesh, size_t firstIndex) {
    const auto corner = [&](size_t k) { return mesh.points.at(mesh.indices.at(firstIndex + k)); };
    return (corner(1) - corner(0)).Cross(corner(2) - corner(0)) / 2;
}

}  // namespace

// Triangles that face opposite ways cancel out here, while Area adds them up. Two of area 0.5 back
// to back give a zero vector but an area of 1, so comparing the two results shows a flipped
// triangle in a flat mesh.
double3 Mesh::AreaVector() const {
    double3 sum;
    for (size_t i = 0; i < indices.size(); i += 3) sum += TriangleArea(*this, i);
    return sum;
}

double Mesh::Area() const {
    double sum = 0;
    for (size_t i = 0; i < indices.size(); i += 3) sum += TriangleArea(*this, i).Length();
    return sum;
}

// Starts at `corner` and goes along x first, then y, which fixes the order of the edges: bottom,
// right, top, left. Square(1, {2, 0, 0}) gives (2,0,0), (3,0,0), (3,1,0), (2,1,0).
Points Square(double size, const double3& corner) {
    return {corner, corner + double3{size, 0, 0}, corner + double3{size, size, 0}, corner + double3{0, size, 0}};
}

void Fill(SUEntitiesRef entities, const std::vector<FaceSpec>& faces) {
    SUGeometryInputRef input;
    EXPECT_OK(SUGeometryInputCreate(&input));
    size_t vertexCount = 0;
    for (const FaceSpec& face : faces) {
        // Both sides are made before MakeLoop moves `vertexCount` on. For a second square it is 4
        // here and 8 afterwards, and 8 would point past the corners of this outline.
        const SUMaterialInput front = MakeSide(face.material, face.uvs, vertexCount);
        const SUMaterialInput back =
            MakeSide(face.material, face.backUvs.empty() ? face.uvs : face.backUvs, vertexCount);
        SULoopInputRef loop = MakeLoop(input, face.outline, face.smooth, vertexCount);
        size_t index = 0;
        EXPECT_OK(SUGeometryInputAddFace(input, &loop, &index));
        // Holes come after the outline, so their vertices follow its own and the texture
        // coordinates stay with the outline.
        for (const Points& hole : face.holes) {
            loop = MakeLoop(input, hole, face.smooth, vertexCount);
            EXPECT_OK(SUGeometryInputFaceAddInnerLoop(input, index, &loop));
        }
        EXPECT_OK(SUGeometryInputFaceSetFrontMaterial(input, index, &front));
        EXPECT_OK(SUGeometryInputFaceSetBackMaterial(input, index, &back));
    }
    // The last argument asks for welding. Two unit squares side by side go in with 8 vertices and
    // share an edge only because of it.
    EXPECT_OK(SUEntitiesFill(entities, input, true));
    EXPECT_OK(SUGeometryInputRelease(&input));
}

// Points, normals and uvs run parallel, one entry for each vertex of the helper, and three
// successive indices make a triangle.
Mesh MeshOf(SUFaceRef face) {
    SUMeshHelperRef helper;
    EXPECT_OK(SUMeshHelperCreate(&helper, face));
    Mesh mesh;
    for (const auto& point : Fetch(SUMeshHelperGetNumVertices, SUMeshHelperGetVertices, helper))
        mesh.points.push_back(double3::From(point));
    for (const auto& normal : Fetch(SUMeshHelperGetNumVertices, SUMeshHelperGetNormals, helper))
        mesh.normals.push_back(double3::From(normal));
    // The coordinates are homogeneous and become plain ones by dividing by q: (1, 2, 2) gives
    // (0.5, 1).
    for (const auto& [s, t, q] : Fetch(SUMeshHelperGetNumVertices, SUMeshHelperGetFrontSTQCoords, helper))
        mesh.uvs.push_back({s / q, t / q});

    // Fetch does not fit, because the getter counts triangles while the buffer needs three indices
    // for each.
    mesh.indices.resize(3 * Get(SUMeshHelperGetNumTriangles, helper));
    size_t fetched = 0;
    EXPECT_OK(SUMeshHelperGetVertexIndices(helper, mesh.indices.size(), mesh.indices.data(), &fetched));
    EXPECT_EQ(fetched, mesh.indices.size());
    EXPECT_OK(SUMeshHelperRelease(&helper));
    return mesh;
}

// Reads a position on the face rather than a mesh vertex, and divides by q as MeshOf does. The
// empty braces stand for no texture writer.
double2 UvAt(SUFaceRef face, const double3& point, bool back) {
    SUUVHelperRef helper;
    EXPECT_OK(SUFaceGetUVHelper(face, true, true, {}, &helper));
    const SUPoint3D at{point.x, point.y, point.z};
    SUUVQ uvq;
    EXPECT_OK((back ? SUUVHelperGetBackUVQ : SUUVHelperGetFrontUVQ)(helper, &at, &uvq));
    EXPECT_OK(SUUVHelperRelease(&helper));
    return {uvq.u / uvq.q, uvq.v / uvq.q};
}

double3 NormalOf(SUFaceRef face) {
    return double3::From(Get(SUFaceGetNormal, face));
}

std::vector<SUFaceRef> Faces(SUEntitiesRef entities) {
    return Fetch(SUEntitiesGetNumFaces, SUEntitiesGetFaces, entities);
}

// The extra flag keeps these getters out of Fetch. Both calls need the same flag, or the count
// would not fit the buffer.
std::vector<SUEdgeRef> Edges(SUEntitiesRef entities, bool standaloneOnly) {
    size_t count = 0;
    EXPECT_OK(SUEntitiesGetNumEdges(entities, standaloneOnly, &count));
    std::vector<SUEdgeRef> edges(count);
    EXPECT_OK(SUEntitiesGetEdges(entities, standaloneOnly, edges.size(), edges.data(), &count));
    EXPECT_EQ(count, edges.size());
    return edges;
}

std::vector<SUEntityRef> Listed(SUEntitiesRef entities, SURefType type) {
    SUEntityListRef list;
    SUEntityListIteratorRef iterator;
    EXPECT_OK(SUEntityListCreate(&list));
    EXPECT_OK(SUEntityListIteratorCreate(&iterator));
    EXPECT_OK(SUEntitiesEntityListFill(entities, type, list));
    // The iterator is set to the start only after the list has been filled. The handles are copied
    // out before both are released.
    EXPECT_OK(SUEntityListBegin(list, &iterator));

    std::vector<SUEntityRef> listed;
    for (; Get(SUEntityListIteratorIsInRange, iterator); SUEntityListIteratorNext(iterator))
        listed.push_back(Get(SUEntityListIteratorGetEntity, iterator));
    EXPECT_EQ(Get(SUEntityListSize, list), listed.size());
    EXPECT_OK(SUEntityListRelease(&list));
    EXPECT_OK(SUEntityListIteratorRelease(&iterator));
    return listed;
}

ModelFixture::ModelFixture() {
    EXPECT_OK(SUModelCreate(&model));
    root = Get(SUModelGetEntities, model);
}

ModelFixture::~ModelFixture() {
    EXPECT_OK(SUModelRelease(&model));
}

// The model owns the material once it is added, so the caller does not release it.
SUMaterialRef ModelFixture::AddMaterial(const char* name) {
    SUMaterialRef material;
    EXPECT_OK(SUMaterialCreate(&material));
    EXPECT_OK(SUMaterialSetName(material, name));
    EXPECT_OK(SUModelAddMaterials(model, 1, &material));
    return material;
}

SUMaterialRef ModelFixture::AddTexturedMaterial(double2 tile) {
    const SUMaterialRef material = AddMaterial("Textured");
    SUTextureRef texture;
    EXPECT_OK(SUTextureCreateFromFile(&texture, WriteImage(folder / "texture.png").c_str(), tile.x, tile.y));
    EXPECT_OK(SUMaterialSetTexture(material, texture));
    EXPECT_OK(SUMaterialSetType(material, SUMaterialType_Textured));
    return material;
}

SUComponentDefinitionRef ModelFixture::AddDefinition(const char* name) {
    SUComponentDefinitionRef definition;
    EXPECT_OK(SUComponentDefinitionCreate(&definition));
    EXPECT_OK(SUComponentDefinitionSetName(definition, name));
    EXPECT_OK(SUModelAddComponentDefinitions(model, 1, &definition));
    return definition;
}

// An empty `transform` leaves the instance as it was created. The handle returned still names the
// instance after it has been placed.
SUComponentInstanceRef ModelFixture::Place(SUComponentDefinitionRef definition, SUEntitiesRef in,
                                           const std::optional<SUTransformation>& transform) {
    const SUComponentInstanceRef instance = Get(SUComponentDefinitionCreateInstance, definition);
    EXPECT_OK(SUEntitiesAddInstance(in, instance, nullptr));
    if (transform) {
        EXPECT_OK(SUComponentInstanceSetTransform(instance, &*transform));
    }
    return instance;
}

// Faces, groups and other handles from before the call belong to a model that is released on the
// way. Only `model` and `root` are renewed.
void ModelFixture::Reload() {
    EXPECT_OK(SUModelSaveToFileWithVersion(model, file.c_str(), SUModelVersion_SU8));
    ExpectNoSkpFaults(file);
    Open(file);
}

// The old model is released first, and `root` is taken anew because it pointed into that model.
void ModelFixture::Open(const fs::path& path) {
    EXPECT_OK(SUModelRelease(&model));
    EXPECT_OK(SUModelCreateFromFile(&model, path.c_str()));
    root = Get(SUModelGetEntities, model);
}

}  // namespace Testing::Api
