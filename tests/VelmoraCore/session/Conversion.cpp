/*
 * Measures a loaded model and an exported SketchUp file in the same terms, so that tests can tell
 * whether a conversion kept the shape. MeasureModel walks the tree of nodes and MeasureSkp the
 * nested entities. Both carry a world matrix downwards and add areas, bounds and counts to one
 * Measures, which ExpectSameShape then compares. Conversion ties this together by loading a file
 * into a cleared session, exporting it and measuring the output.
 */
#include "tests/VelmoraCore/session/Conversion.h"

#include <stdexcept>

#include <fmt/format.h>

#include "VelmoraCore/util/Meshes.h"
#include "platform/sketchup/include/SketchUpAPI.h"
#include "tests/support/SkpCheck.h"

namespace Testing {
namespace {

using math::double3;
using Matrix = aiMatrix4x4t<double>;

/// Encloses the corners in the bounds. The result lies along the normal and is as long as the area.
double3 AreaVector(Measures& measures, const Matrix& world, std::array<double3, 3> corners) {
    // The corners are a copy, so they can be moved to world space in place. For (0, 0, 0), (1, 0,
    // 0) and (0, 1, 0) the result is (0, 0, 0.5).
    for (double3& corner : corners) {
        corner = double3::From(world * aiVector3t<double>(corner.x, corner.y, corner.z));
        measures.min = measures.min.Min(corner);
        measures.max = measures.max.Max(corner);
    }
    return (corners[1] - corners[0]).Cross(corners[2] - corners[0]) / 2;
}

void AddMesh(Measures& measures, const Matrix& world, const aiMesh& mesh) {
    // Takes the triangle of corners 0, k and k + 1. Besides giving its area vector, the call
    // widens the bounds.
    const auto areaOf = [&](const aiFace& face, unsigned k) {
        const auto corner = [&](unsigned i) { return double3::From(mesh.mVertices[face.mIndices[i]]); };
        return AreaVector(measures, world, {corner(0), corner(k), corner(k + 1)});
    };
    for (const aiFace& face : Velmora::FacesOf(mesh)) {
        // The fan misses the bend of a face that is not flat, and the triangles the laps of one that overlaps itself.
        double3 fan;
        // The vectors are added before the length is taken, so fan triangles that turn backwards
        // at a concave corner cancel the excess. Writing k + 1 on the left avoids the unsigned
        // wrap that `mNumIndices - 1` would have for an empty face.
        for (unsigned k = 1; k + 1 < face.mNumIndices; ++k) fan += areaOf(face, k);
        double triangles = 0;
        for (const aiFace& triangle : Velmora::Utils::triangulateAiFace(&mesh, face))
            triangles += areaOf(triangle, 1).Length();
        measures.area += std::max(fan.Length(), triangles);
        ++measures.faces;
    }
}

void Ok(SUResult result) {
    if (result != SU_ERROR_NONE) throw std::runtime_error(fmt::format("SketchUp result {}", static_cast<int>(result)));
}

// Asks for the count first and then fetches that many items; an empty list is returned without the
// second call. The owner arguments go in front of the size, so further parameters of the API, such
// as the flag for edges, can be passed along. Item cannot be deduced and must be named.
template <typename Item, typename Count, typename Get, typename... Owner>
std::vector<Item> List(Count count, Get get, Owner... owner) {
    size_t size = 0;
    Ok(count(owner..., &size));
    std::vector<Item> items(size);
    if (size > 0) Ok(get(owner..., size, items.data(), &size));
    return items;
}

/// Along the normal, and as long as the area that the loop winds around, counted with its sense.
double3 LoopAreaVector(const Matrix& world, SULoopRef loop) {
    double3 sum;
    const auto vertices = List<SUVertexRef>(SULoopGetNumVertices, SULoopGetVertices, loop);
    std::vector<double3> points;
    for (const SUVertexRef vertex : vertices) {
        SUPoint3D p;
        Ok(SUVertexGetPosition(vertex, &p));
        points.push_back(double3::From(world * aiVector3t<double>(p.x, p.y, p.z)));
    }
    // Adds the triangles between the origin and each side; the modulo closes the loop. What
    // depends on the origin cancels out. The square (0, 0), (2, 0), (2, 2), (0, 2) gives 0 + 2 + 2
    // + 0 = 4.
    for (size_t k = 0; k < points.size(); ++k) sum += points[k].Cross(points[(k + 1) % points.size()]) / 2;
    return sum;
}

// Measures the face twice, by its outlines and by its triangles, and keeps the two sums apart so
// that they can be compared.
void AddFace(Measures& measures, const Matrix& world, SUFaceRef face) {
    SULoopRef outer;
    Ok(SUFaceGetOuterLoop(face, &outer));
    const double3 outerArea = LoopAreaVector(world, outer);
    double loopArea = outerArea.Length();
    for (const auto inner : List<SULoopRef>(SUFaceGetNumInnerLoops, SUFaceGetInnerLoops, face)) {
        // Projecting on the outer normal and dropping the sign makes the direction of a hole
        // irrelevant. A 4 by 4 face with a 1 by 1 hole leaves 15.
        loopArea -= std::abs(LoopAreaVector(world, inner).Dot(outerArea.Normalized()));
    }
    measures.loopArea += loopArea;

    SUMeshHelperRef helper;
    Ok(SUMeshHelperCreate(&helper, face));
    const auto points = List<SUPoint3D>(SUMeshHelperGetNumVertices, SUMeshHelperGetVertices, helper);
    size_t count = 0;
    Ok(SUMeshHelperGetNumTriangles(helper, &count));
    std::vector<size_t> indices(3 * count);
    if (count > 0) Ok(SUMeshHelperGetVertexIndices(helper, indices.size(), indices.data(), &count));
    Ok(SUMeshHelperRelease(&helper));

    ++measures.faces;
    const auto corner = [&](size_t k) { return double3::From(points.at(indices[k])); };
    for (size_t k = 0; k < indices.size(); k += 3) {
        measures.area += AreaVector(measures, world, {corner(k), corner(k + 1), corner(k + 2)}).Length();
    }
}

void AddEntities(Measures& measures, const Matrix& world, SUEntitiesRef entities) {
    for (const auto face : List<SUFaceRef>(SUEntitiesGetNumFaces, SUEntitiesGetFaces, entities)) {
        AddFace(measures, world, face);
    }
    // With `false` the list holds all edges and not just those without a face.
    for (const auto edge : List<SUEdgeRef>(SUEntitiesGetNumEdges, SUEntitiesGetEdges, entities, false)) {
        bool soft = false;
        Ok(SUEdgeGetSoft(edge, &soft));
        ++measures.edges;
        measures.softEdges += soft;
    }

    auto placements = List<SUComponentInstanceRef>(SUEntitiesGetNumInstances, SUEntitiesGetInstances, entities);
    // Counted before the groups are appended below, so groups do not count as instances.
    measures.instances += placements.size();
    for (const auto group : List<SUGroupRef>(SUEntitiesGetNumGroups, SUEntitiesGetGroups, entities)) {
        ++measures.groups;
        placements.push_back(SUGroupToComponentInstance(group));
    }
    // A definition is entered once for each placement, so its faces and edges count as often as
    // they are shown.
    for (const auto placement : placements) {
        SUComponentDefinitionRef definition;
        SUEntitiesRef content;
        SUTransformation columns;
        Ok(SUComponentInstanceGetDefinition(placement, &definition));
        Ok(SUComponentDefinitionGetEntities(definition, &content));
        Ok(SUComponentInstanceGetTransform(placement, &columns));
        Matrix local;
        // SketchUp stores the matrix column by column, while aiMatrix is indexed by row first. The
        // y offset in values[13] goes to local[1][3].
        for (unsigned i = 0; i < 16; ++i) local[i % 4][i / 4] = columns.values[i];
        AddEntities(measures, world * local, content);
    }
}

}  // namespace

Measures MeasureModel(const Velmora::Model& model) {
    Measures measures;
    // The returned matrix becomes the `parent` of the node's children, which is how
    // transformations accumulate from the root.
    const auto addNode = [&](const Velmora::TreeNode& node, const Matrix& parent) {
        const Matrix world = parent * node.transformation.operator Matrix();
        for (const auto& instance : node.meshes) AddMesh(measures, world, *model.GetMesh(instance.meshIndex));
        return world;
    };
    Velmora::Traverse(model.root, addNode, Matrix());
    return measures;
}

Measures MeasureSkp(const fs::path& file) {
    SUModelRef model;
    Ok(SUModelCreateFromFile(&model, file.c_str()));
    // Set up right after loading, so the model is released even when one of the calls below
    // throws.
    const std::unique_ptr<SUModelRef, decltype(&SUModelRelease)> release(&model, SUModelRelease);

    Measures measures;
    SUEntitiesRef entities;
    Ok(SUModelGetEntities(model, &entities));
    Ok(SUModelGetNumComponentDefinitions(model, &measures.componentDefinitions));
    Ok(SUModelGetNumMaterials(model, &measures.materials));
    AddEntities(measures, Matrix(), entities);
    return measures;
}

void ExpectSameShape(const Measures& actual, const Measures& expected, double tolerance) {
    EXPECT_NEAR(actual.area, expected.area, tolerance * expected.area);
    // Without area there may be no corners, and then the bounds mean nothing.
    if (expected.area == 0) return;
    // The bounds may differ by a share of the diagonal, so a flat model has some slack along its
    // thin axis too.
    const double slack = tolerance * (expected.max - expected.min).Length();
    for (const auto axis : {&double3::x, &double3::y, &double3::z}) {
        EXPECT_NEAR(actual.min.*axis, expected.min.*axis, slack);
        EXPECT_NEAR(actual.max.*axis, expected.max.*axis, slack);
    }
}

std::string BoxObj(const double3& min, const double3& max) {
    std::string text;
    // The bits of i choose between min and max for x, y and z: corner 5 has the largest x, the
    // smallest y and the largest z.
    for (int i = 0; i < 8; ++i) {
        text += fmt::format("v {} {} {}\n", (i & 1 ? max : min).x, (i & 2 ? max : min).y, (i & 4 ? max : min).z);
    }
    // Negative indices count back from the latest vertex, with -8 as corner 0, so the texts of
    // several boxes can be joined in one file. The corners run so that the normals point outwards.
    return text + "f -8 -6 -5 -7\nf -4 -3 -1 -2\nf -8 -7 -3 -4\nf -6 -2 -1 -5\nf -8 -4 -2 -6\nf -7 -5 -1 -3\n";
}

bool Conversion::Load(const fs::path& file) {
    // Clearing first keeps the errors and the model of an earlier load out of this one, so one
    // Conversion can load many files.
    session.Clear();
    return session.LoadFile(file, false);
}

bool Conversion::Export(bool singleMaterial, bool theaModPath) {
    return GetImport().ExportToSkp(output, singleMaterial, theaModPath);
}

Measures Conversion::ExportAndMeasure() {
    // Throws with the error codes instead of returning, because measuring needs a file that was
    // written.
    if (!Export()) throw std::runtime_error(fmt::format("the export failed with {}", fmt::join(Errors(), ", ")));
    ExpectNoSkpFaults(output);
    return MeasureSkp(output);
}

}  // namespace Testing
