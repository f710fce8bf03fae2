#include "VelmoraCore/model/CruncherSkp.h"

#include "VelmoraCore/skp/Conversions.h"
#include "VelmoraCore/skp/FaceMesh.h"
#include "VelmoraCore/skp/Queries.h"

namespace Velmora {
namespace {

using namespace SkpUtil;
using math::float3;
using mootools::C3DGeomObject;

bool IsTextured(SUMaterialRef material) {
    SUTextureRef texture;
    return SUMaterialGetTexture(material, &texture) == SU_ERROR_NONE;
}

class ObjectBuilder {
public:
    explicit ObjectBuilder(const std::map<int, size_t>& materialIdToIndex) : materialIdToIndex(materialIdToIndex) {}

    void Add(SUFaceRef face) {
        SUMaterialRef material;
        const bool isPainted = IsPresent(Require, SUFaceGetFrontMaterial(face, &material), "cannot get face material");
        const FaceMesh mesh(face);
        AddTriangles(mesh, isPainted ? GetMaterialEntityID(material) : 0);

        Append(mesh, &FaceMesh::ReadPositions, points);
        // Without a texture the coordinates show nowhere, but would make a seam of every edge.
        if (isPainted && IsTextured(material)) Append(mesh, &FaceMesh::ReadFrontUvs, uvws.values);
        uvws.values.resize(points.size());
    }

    mootools::C3DExtObject Take() {
        uvws.faces.assign(faces.begin(), faces.end());
        mootools::C3DExtObject object;
        object.SetPointList(std::move(points));
        object.SetFaceList(std::move(faces));
        object.AddChannel(std::move(uvws));
        return object;
    }

private:
    void AddTriangles(const FaceMesh& mesh, int materialId) {
        mootools::C3DFace triangle;
        if (const auto known = materialIdToIndex.find(materialId); known != materialIdToIndex.end()) {
            triangle.SetMaterialID(static_cast<uint32_t>(known->second));
        }
        const std::vector<size_t>& indices = mesh.ReadIndices();
        const auto at = [&](size_t i) { return static_cast<uint32_t>(points.size() + indices[i]); };
        for (size_t i = 0; i < indices.size(); i += 3) {
            triangle.SetTriangle(at(i), at(i + 1), at(i + 2));
            faces.push_back(triangle);
        }
    }

    void Append(const FaceMesh& mesh, void (FaceMesh::*read)(aiVector3D*) const, std::vector<float3>& list) {
        buffer.resize(mesh.VertexCount());
        (mesh.*read)(buffer.data());
        for (const aiVector3D& vector : buffer) list.push_back(float3::From(vector));
    }

    const std::map<int, size_t>& materialIdToIndex;
    mootools::CExtPointList points;
    mootools::C3DFaceList faces;
    mootools::CUVWChannel uvws;
    std::vector<aiVector3D> buffer;
};

void SetVertices(SUGeometryInputRef input, const mootools::CExtPointList& points) {
    std::vector<SUPoint3D> vertices(points.size());
    std::ranges::transform(points, vertices.begin(), [](const float3& p) { return SUPoint3D{p.x, p.y, p.z}; });
    Require(SUGeometryInputSetVertices(input, vertices.size(), vertices.data()), "cannot set geometry input vertices");
}

void SoftenCurvedEdges(SULoopInputRef loop, const C3DGeomObject& object, size_t face) {
    const auto point = [&](size_t k) { return object.GetPointList()[object.GetFaceList()[face][k]]; };
    const float3 cross = (point(1) - point(0)).Cross(point(2) - point(0)).Normalized();
    const SUVector3D faceNormal{cross.x, cross.y, cross.z};

    std::array<bool, 3> isFlat{};
    for (size_t k = 0; k < 3; ++k) {
        const auto& [x, y, z] = object.GetPointNormalChannel()->At(face, k);
        const SUVector3D normal{x, y, z};
        SUVector3DIsSameDirectionAs(&faceNormal, &normal, &isFlat[k]);
    }
    for (size_t k = 0; k < 3; ++k) {
        if (!isFlat[k] || !isFlat[(k + 1) % 3]) SULoopInputEdgeSetSoft(loop, k, true);
    }
}

SUMaterialInput PaintOf(const C3DGeomObject& object, size_t face, const std::vector<SUMaterialRef>& materials) {
    const mootools::C3DFace& triangle = object.GetFaceList()[face];
    SUMaterialInput paint;
    if (triangle.GetMaterialID() < materials.size()) paint.material = materials[triangle.GetMaterialID()];
    if (const auto& uvws = object.GetUVWChannel()) {
        paint.uvCount = 3;
        for (size_t k = 0; k < 3; ++k) {
            paint.uvs[k] = {uvws->At(face, k).x, uvws->At(face, k).y};
            paint.vertexIndices[k] = triangle[k];
        }
    }
    return paint;
}

void AddFace(SUGeometryInputRef input, const C3DGeomObject& object, size_t face) {
    OwnedLoopInput loop;
    Require(SULoopInputCreate(loop.Out()), "cannot create loop input");
    for (size_t k = 0; k < 3; ++k) {
        Require(SULoopInputAddVertexIndex(loop, object.GetFaceList()[face][k]), "cannot add vertex");
    }
    if (object.GetPointNormalChannel()) SoftenCurvedEdges(loop, object, face);
    Require(SUGeometryInputAddFace(input, loop.Out(), nullptr), "cannot add face to geometry input");
}

}  // namespace

mootools::C3DExtObject FromSkp(SUEntitiesRef entities, const std::map<int, size_t>& materialIdToIndex,
                               std::stop_token stop) {
    ObjectBuilder builder(materialIdToIndex);
    for (const SUFaceRef face : GetFaces(entities)) {
        if (stop.stop_requested()) break;
        builder.Add(face);
    }
    return builder.Take();
}

OwnedGeometryInput ToSkp(const C3DGeomObject& object, const std::vector<SUMaterialRef>& materials) {
    OwnedGeometryInput input;
    Require(SUGeometryInputCreate(input.Out()), "cannot create geometry input");
    SetVertices(input, object.GetPointList());
    for (size_t face = 0; face < object.GetFaceNbr(); ++face) {
        AddFace(input, object, face);
        const SUMaterialInput paint = PaintOf(object, face, materials);
        Require(SUGeometryInputFaceSetFrontMaterial(input, face, &paint), "cannot set face front material input");
        Require(SUGeometryInputFaceSetBackMaterial(input, face, &paint), "cannot set face back material input");
    }
    return input;
}

}  // namespace Velmora
