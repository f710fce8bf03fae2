/*
 * Carries geometry between SketchUp entities and the cruncher's objects. Inwards, `ObjectBuilder`
 * appends the mesh of one face after another to common lists and hands them over at the end.
 * Outwards, the points go into a geometry input first, then each triangle is added as a loop with
 * its soft edges and paint. Material IDs link the two ways: they are indices into the caller's
 * list of materials.
 */
#include "VelmoraCore/model/CruncherSkp.h"

#include <algorithm>

#include "VelmoraCore/skp/Conversions.h"
#include "VelmoraCore/skp/FaceMesh.h"
#include "VelmoraCore/skp/Queries.h"

namespace Velmora {
namespace {

using namespace SkpUtil;
using math::float3;
using mootools::C3DGeomObject;

// Any failure of the call counts as having no texture.
bool IsTextured(SUMaterialRef material) {
    SUTextureRef texture;
    return SUMaterialGetTexture(material, &texture) == SU_ERROR_NONE;
}

// Gathers faces into one object. After each `Add` the texture coordinates, and the normals if
// wanted, are as many as the points, so that the triangles' indices fit all of them. `Take` moves
// the lists out and is meant to be the last call.
class ObjectBuilder {
public:
    ObjectBuilder(const std::map<int, size_t>& materialIdToIndex, bool withNormals)
        : materialIdToIndex(materialIdToIndex), withNormals(withNormals) {}

    void Add(SUFaceRef face) {
        SUMaterialRef material;
        const bool isPainted = IsPresent(Require, SUFaceGetFrontMaterial(face, &material), "cannot get face material");
        const FaceMesh mesh(face);
        // Has to come before the positions are appended, because the number of points so far is
        // the offset of this face's indices. An unpainted face is looked up as material 0.
        AddTriangles(mesh, isPainted ? GetMaterialEntityID(material) : 0);

        Append(mesh, &FaceMesh::ReadPositions, points);
        // Without a texture the coordinates show nowhere, but would make a seam of every edge.
        if (isPainted && IsTextured(material)) Append(mesh, &FaceMesh::ReadFrontUvs, uvws.values);
        // Fills up for a face without a texture, so that the coordinates of the next face start at
        // the right index.
        uvws.values.resize(points.size());
        if (withNormals) Append(mesh, &FaceMesh::ReadNormals, normals.values);
    }

    mootools::C3DExtObject Take() {
        // The channels need the triangles too, so they are copied before `faces` and `uvws` are
        // moved away below.
        uvws.faces.assign(faces.begin(), faces.end());
        mootools::C3DExtObject object;
        if (withNormals) {
            normals.faces = uvws.faces;
            object.AddChannel(std::move(normals));
        }
        object.SetPointList(std::move(points));
        object.SetFaceList(std::move(faces));
        object.AddChannel(std::move(uvws));
        return object;
    }

private:
    void AddTriangles(const FaceMesh& mesh, int materialId) {
        // Keeps its default material ID if the map does not know the material.
        mootools::C3DFace triangle;
        if (const auto known = materialIdToIndex.find(materialId); known != materialIdToIndex.end()) {
            triangle.SetMaterialID(static_cast<uint32_t>(known->second));
        }
        const std::vector<size_t>& indices = mesh.ReadIndices();
        // With 10 points already gathered, index 2 of this mesh becomes 12.
        const auto at = [&](size_t i) { return static_cast<uint32_t>(points.size() + indices[i]); };
        for (size_t i = 0; i < indices.size(); i += 3) {
            triangle.SetTriangle(at(i), at(i + 1), at(i + 2));
            faces.push_back(triangle);
        }
    }

    // `read` must write one vector for each vertex of the mesh. The buffer is a member so that its
    // memory is reused from face to face.
    void Append(const FaceMesh& mesh, void (FaceMesh::*read)(aiVector3D*) const, std::vector<float3>& list) {
        buffer.resize(mesh.VertexCount());
        (mesh.*read)(buffer.data());
        for (const aiVector3D& vector : buffer) list.push_back(float3::From(vector));
    }

    // Only a reference, so the map must outlive the builder.
    const std::map<int, size_t>& materialIdToIndex;
    bool withNormals;
    mootools::CExtPointList points;
    mootools::C3DFaceList faces;
    mootools::CUVWChannel uvws;
    mootools::CSpecNormalChannel normals;
    std::vector<aiVector3D> buffer;
};

void SetVertices(SUGeometryInputRef input, const mootools::CExtPointList& points) {
    std::vector<SUPoint3D> vertices(points.size());
    std::ranges::transform(points, vertices.begin(), [](const float3& p) { return SUPoint3D{p.x, p.y, p.z}; });
    Require(SUGeometryInputSetVertices(input, vertices.size(), vertices.data()), "cannot set geometry input vertices");
}

/// For each corner, whether the edge from it to the next corner is soft: the two faces on its sides share their
/// normals at both its ends. A curved face beside a flat one thus keeps the crease between them.
std::vector<bool> SoftEdges(const C3DGeomObject& object) {
    std::vector<bool> soft(3 * size_t{object.GetFaceNbr()});
    const auto& normals = object.GetPointNormalChannel();
    // Without normals every edge stays hard.
    if (!normals) return soft;

    const auto point = [&](uint32_t corner) { return object.GetFaceList()[corner / 3][corner % 3]; };
    // Stays within the triangle: corner 4 leads to 5, and 5 back to 3.
    const auto next = [](uint32_t corner) { return corner / 3 * 3 + (corner + 1) % 3; };
    const auto normal = [&](uint32_t corner) { return normals->faces[corner / 3][corner % 3]; };
    std::vector<std::pair<uint64_t, uint32_t>> sides;  // By the edge's points, each corner that starts it.
    sides.reserve(soft.size());
    for (uint32_t corner = 0; corner < soft.size(); ++corner) {
        const uint32_t start = point(corner), end = point(next(corner));
        // The smaller point goes into the upper half, so an edge from 7 to 3 has the same key as
        // one from 3 to 7 and sorting brings both sides together.
        sides.emplace_back(uint64_t{std::min(start, end)} << 32 | std::max(start, end), corner);
    }
    std::ranges::sort(sides);
    for (size_t i = 0; i + 1 < sides.size(); ++i) {
        // Exactly two sides must share the edge. A border with one side, or an edge where three or
        // more triangles meet, stays hard.
        const bool isPair = sides[i].first == sides[i + 1].first &&
                            (i + 2 == sides.size() || sides[i + 2].first != sides[i].first) &&
                            (i == 0 || sides[i - 1].first != sides[i].first);
        if (!isPair) continue;
        const uint32_t a = sides[i].second, b = sides[i + 1].second;
        // The other face runs the edge either way.
        const bool isReversed = point(b) != point(a);
        // Finds the corners of `b` at the points where `a` starts and ends. If `a` runs from 3 to
        // 7 and `b` from 7 to 3, `b` itself lies at the end of `a` and `next(b)` at its start.
        const uint32_t bAtStart = isReversed ? next(b) : b, bAtEnd = isReversed ? b : next(b);
        // Compares indices into the normals, not vectors: equal normals stored twice still make a
        // hard edge.
        soft[a] = soft[b] = normal(a) == normal(bAtStart) && normal(next(a)) == normal(bAtEnd);
    }
    return soft;
}

SUMaterialInput PaintOf(const C3DGeomObject& object, size_t face, const std::vector<SUMaterialRef>& materials) {
    const mootools::C3DFace& triangle = object.GetFaceList()[face];
    SUMaterialInput paint;
    // An ID beyond the list sets no material, which is how a triangle without a known one gets
    // through.
    if (triangle.GetMaterialID() < materials.size()) paint.material = materials[triangle.GetMaterialID()];
    if (const auto& uvws = object.GetUVWChannel()) {
        paint.uvCount = 3;
        for (size_t k = 0; k < 3; ++k) {
            paint.uvs[k] = {uvws->At(face, k).x, uvws->At(face, k).y};
            // Coordinates are tied to vertices by their index in the point list, so these must be
            // the same indices as in the face's loop.
            paint.vertexIndices[k] = triangle[k];
        }
    }
    return paint;
}

void AddFace(SUGeometryInputRef input, const C3DGeomObject& object, size_t face, const std::vector<bool>& soft) {
    OwnedLoopInput loop;
    Require(SULoopInputCreate(loop.Out()), "cannot create loop input");
    for (size_t k = 0; k < 3; ++k) {
        Require(SULoopInputAddVertexIndex(loop, object.GetFaceList()[face][k]), "cannot add vertex");
    }
    // Edge `k` runs from vertex `k` to the next, as the corners in `SoftEdges` do. The edges exist
    // only once the vertices are in.
    for (size_t k = 0; k < 3; ++k) {
        if (soft[3 * face + k]) SULoopInputEdgeSetSoft(loop, k, true);
    }
    // On success the geometry input takes over the loop and invalidates the reference, hence the
    // pointer to it.
    Require(SUGeometryInputAddFace(input, loop.Out(), nullptr), "cannot add face to geometry input");
}

}  // namespace

mootools::C3DExtObject FromSkp(SUEntitiesRef entities, const std::map<int, size_t>& materialIdToIndex, bool withNormals,
                               std::stop_token stop) {
    ObjectBuilder builder(materialIdToIndex, withNormals);
    for (const SUFaceRef face : GetFaces(entities)) {
        // Tested between faces, so a stopped run still gives a consistent object of the faces
        // added so far.
        if (stop.stop_requested()) break;
        builder.Add(face);
    }
    return builder.Take();
}

OwnedGeometryInput ToSkp(const C3DGeomObject& object, const std::vector<SUMaterialRef>& materials) {
    OwnedGeometryInput input;
    Require(SUGeometryInputCreate(input.Out()), "cannot create geometry input");
    SetVertices(input, object.GetPointList());
    const std::vector<bool> soft = SoftEdges(object);
    for (size_t face = 0; face < object.GetFaceNbr(); ++face) {
        // Each call adds exactly one face, in order, so `face` is also its index in the input for
        // the two calls below.
        AddFace(input, object, face, soft);
        const SUMaterialInput paint = PaintOf(object, face, materials);
        Require(SUGeometryInputFaceSetFrontMaterial(input, face, &paint), "cannot set face front material input");
        Require(SUGeometryInputFaceSetBackMaterial(input, face, &paint), "cannot set face back material input");
    }
    return input;
}

}  // namespace Velmora
