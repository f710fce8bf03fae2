/*
 * Turns an assimp mesh into SketchUp geometry input: all vertices go in first, enlarged, and then
 * FaceWriter adds the faces, which refer to those vertices by index. A face gets its reference
 * normals, then goes in as one loop if it is flat and does not cross itself, and as triangles
 * otherwise. AddLoop softens edges by comparing vertex normals with the reference normals, then
 * paints both sides. Normals, flatness and texture corners are worked out on the mesh's own,
 * unenlarged positions.
 */
#include "VelmoraCore/export/MeshGeometry.h"

#include <algorithm>
#include <span>
#include <vector>

#include <boost/container/static_vector.hpp>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/TextureCorners.h"
#include "VelmoraCore/util/Meshes.h"
#include "VelmoraCore/util/Transforms.h"
#include "platform/math/Polygon.h"
#include "platform/math/Triangulate.h"

namespace Velmora {
namespace {

using SkpUtil::Check;
using Loop = std::span<const unsigned>;

constexpr double planarEpsilon = 1e-9;

/// SketchUp refuses a texture placement whose coordinates coincide.
constexpr double uvNudge = 1e-5;

void SetVertices(SUGeometryInputRef input, const aiMesh& mesh, int scaleFactor) {
    // Loops name vertices by their place in this list, so it must keep the mesh's order and its
    // duplicates.
    std::vector<SUPoint3D> points;
    points.reserve(mesh.mNumVertices);
    for (const aiVector3D& vertex : std::span(mesh.mVertices, mesh.mNumVertices)) {
        const aiVector3D scaled = vertex * static_cast<float>(scaleFactor);
        points.push_back({scaled.x, scaled.y, scaled.z});
    }
    Check(SUGeometryInputSetVertices(input, points.size(), points.data()), "cannot set geometry input vertices");
}

/// Adds the faces of one mesh. Its lists are kept from face to face, so that none of them allocates.
class FaceWriter {
public:
    FaceWriter(SUGeometryInputRef input, const aiMesh& mesh, SUMaterialRef material)
        : input(input), mesh(mesh), material(material) {}

    // Needs at least three corners, since it reads the first, the second and the last. Their cross
    // product is exact for a triangle, which therefore needs no second normal.
    void Add(Loop face) {
        const math::float3 first = Position(face.front());
        const math::float3 cornerNormal = (Position(face[1]) - first).Cross(Position(face.back()) - first).Normalized();
        faceNormals.assign(1, {cornerNormal.x, cornerNormal.y, cornerNormal.z});
        if (face.size() == 3) return AddLoop(face);

        polygon.corners.clear();
        for (const unsigned vertex : face) polygon.corners.push_back(Position(vertex));
        const bool planar = polygon.IsPlanar(planarEpsilon);

        // A first corner that is reflex or straight does not tell where the polygon faces. Its normal counts all the
        // same, since generated vertex normals come from it.
        const math::double3 normal = polygon.NormalCCW();
        if (planar || normal.Dot(math::double3::From(cornerNormal)) <= 0) {
            faceNormals.push_back({normal.x, normal.y, normal.z});
        }
        // SketchUp cannot hold a loop that crosses itself: the halves of a bow tie would cancel out.
        if (planar && !polygon.CrossesItself()) return AddLoop(face);

        triangles.clear();
        math::Triangulate(Corners(face), {}, triangles);
        // The triangulation gives positions within `face`, which are mapped back to mesh vertices
        // here. The triangles are still compared with the normals of the whole face, not with
        // their own.
        for (const auto& [a, b, c] : triangles) AddLoop(std::array{face[a], face[b], face[c]});
    }

private:
    math::float3 Position(unsigned vertex) const { return Utils::aiVector3DToFloat3(mesh.mVertices[vertex]); }

    // The result views a shared list that the next call overwrites. Paint calls this for each
    // triangle that Add writes, by which time the triangulation is done with the face's corners.
    std::span<const math::double3> Corners(Loop loop) {
        corners.clear();
        for (const unsigned vertex : loop) corners.push_back(math::double3::From(mesh.mVertices[vertex]));
        return corners;
    }

    void AddLoop(Loop loop) {
        SkpUtil::OwnedLoopInput loopInput;
        if (!Check(SULoopInputCreate(loopInput.Out()), "cannot create loop input")) return;
        for (const unsigned vertex : loop) {
            if (!Check(SULoopInputAddVertexIndex(loopInput, vertex), "cannot add vertex")) return;
        }
        // SketchUp takes the loop over when the face is added, so its edges must be softened
        // before that.
        if (mesh.HasNormals()) SoftenCurvedEdges(loopInput, loop);

        size_t face = 0;
        if (!Check(SUGeometryInputAddFace(input, loopInput.Out(), &face), "cannot add face to geometry input")) return;
        const SUMaterialInput paint = Paint(loop);
        Check(SUGeometryInputFaceSetFrontMaterial(input, face, &paint), "cannot set front material");
        Check(SUGeometryInputFaceSetBackMaterial(input, face, &paint), "cannot set back material");
    }

    // Edge i runs from corner i to the next, and the last edge closes the loop. One curved end is
    // enough: in a square where only corner 2 is curved, edges 1 and 2 become soft.
    void SoftenCurvedEdges(SULoopInputRef loopInput, Loop loop) const {
        const bool firstIsCurved = IsCurvedAt(loop.front());
        bool startIsCurved = firstIsCurved;
        for (size_t edge = 0; edge < loop.size(); ++edge) {
            const bool endIsCurved = edge + 1 < loop.size() ? IsCurvedAt(loop[edge + 1]) : firstIsCurved;
            if (startIsCurved || endIsCurved) SULoopInputEdgeSetSoft(loopInput, edge, true);
            startIsCurved = endIsCurved;
        }
    }

    // A vertex is curved when its normal matches none of the face normals. The negated comparison
    // sends NaN normals the same way as zero ones: they count as flat.
    bool IsCurvedAt(unsigned vertex) const {
        // Many programs write zeros for normals that they did not compute.
        if (!(mesh.mNormals[vertex].SquareLength() > 0)) return false;

        const SUVector3D vertexNormal = Utils::aiVector3DToSUVector3D(mesh.mNormals[vertex]);
        return std::ranges::none_of(faceNormals, [&](const SUVector3D& faceNormal) {
            bool same = false;
            SUVector3DIsSameDirectionAs(&faceNormal, &vertexNormal, &same);
            return same;
        });
    }

    SUMaterialInput Paint(Loop loop) {
        SUMaterialInput paint{.material = material};
        if (!mesh.HasTextureCoords(0)) return paint;

        for (const size_t corner : SkpUtil::PickTextureCorners(Corners(loop))) {
            const size_t k = paint.uvCount++;
            const aiVector3D& source = mesh.mTextureCoords[0][loop[corner]];
            SUPoint2D& uv = paint.uvs[k] = {source.x, source.y};
            // Three picked corners that all have (0, 0) come out as (0, 0), (0.00001, 0) and (0,
            // 0.00001): the second is moved off the first in u, the third off the first in v.
            if (k >= 1 && uv.x == paint.uvs[k - 1].x) uv.x += uvNudge;
            if (k >= 2 && uv.y == paint.uvs[k - 2].y) uv.y += uvNudge;
            paint.vertexIndices[k] = loop[corner];
        }
        return paint;
    }

    SUGeometryInputRef input;
    const aiMesh& mesh;
    SUMaterialRef material;

    /// The vertex normals that mean "flat" on the mesh face in hand, and on the triangles it may become.
    boost::container::static_vector<SUVector3D, 2> faceNormals;
    math::Polygon polygon;
    std::vector<math::double3> corners;
    std::vector<math::Triangle> triangles;
};

}  // namespace

void AiMeshToGeomInput(SUGeometryInputRef input, const aiMesh& mesh, int scaleFactor, SUMaterialRef material) {
    SetVertices(input, mesh, scaleFactor);
    FaceWriter writer(input, mesh, material);
    for (const aiFace& face : FacesOf(mesh)) writer.Add(IndicesOf(face));
}

}  // namespace Velmora
