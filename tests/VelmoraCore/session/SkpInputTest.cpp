/*
 * Exercises the reading of .skp files into the model, their simplification and their writing back.
 * The helpers draw small shapes through SketchUp's C API or read a saved file back through it, so
 * that results can be checked without the importer. A typical test saves a Drawing, loads it into
 * a Conversion, sets the session's modifiers, exports, and then measures the output or loads it
 * again. Modifiers have to be set before the export that they are meant for. Tests that need the
 * sample files skip themselves where these are absent, while the others draw or write their own
 * input.
 */
#include <map>
#include <numbers>
#include <optional>

#include <nlohmann/json.hpp>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Conversions.h"
#include "VelmoraCore/skp/Dictionaries.h"
#include "VelmoraCore/skp/Queries.h"
#include "VelmoraCore/util/Meshes.h"
#include "VelmoraCore/util/Traverse.h"
#include "tests/VelmoraCore/session/Conversion.h"
#include "tests/VelmoraCore/skp/Drawing.h"
#include "tests/support/SkpCheck.h"
#include "tests/support/Torus.h"

using namespace Velmora;
using namespace Velmora::SkpUtil;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

fs::path Sample(const std::string& name) {
    return SamplesDir() / "skp" / name;
}

math::double3 Point(const std::array<double, 3>& p) {
    return {p[0], p[1], p[2]};
}

/// The texture coordinates of all textured meshes, one number after the other.
std::vector<float> TextureCoordinates(const Model& model) {
    std::vector<float> numbers;
    // The walk goes by placement, not by stored mesh, so a mesh that two nodes place gives its
    // coordinates twice. Lists from two models compare only if their trees come in the same order.
    Traverse(model.root, [&](const TreeNode& node) {
        for (const auto& [meshIndex, material] : node.meshes) {
            // A mesh may have no material at all, so the optional is tested before it serves as an
            // index. Beyond this line the mesh is taken to have a first set of coordinates.
            if (!material || !model.materials[*material].HasMap(MapType::diffuse)) continue;
            const aiMesh& mesh = *model.GetMesh(meshIndex);
            for (const aiVector3D& uv : std::span(mesh.mTextureCoords[0], mesh.mNumVertices)) {
                numbers.insert(numbers.end(), {uv.x, uv.y});
            }
        }
    });
    return numbers;
}

/// The name of each placed mesh's material, in the order of the tree.
std::vector<std::string> Paints(const Model& model) {
    std::vector<std::string> names;
    Traverse(model.root, [&](const TreeNode& node) {
        // An unpainted mesh gives an empty name instead of being left out, so that each entry
        // still stands for one placed mesh and the tests can tell which one is unpainted.
        for (const auto& mesh : node.meshes) names.push_back(mesh.material ? model.materials[*mesh.material].name : "");
    });
    return names;
}

// Without an image the material stays plain. The reference returned is to the material that the
// model now holds, so callers can paint with it or change it further until the drawing is saved.
SUMaterialRef AddMaterial(SUModelRef model, const std::string& name, const fs::path& image = {}) {
    OwnedMaterial material;
    Ok(SUMaterialCreate(material.Out()));
    Ok(SUMaterialSetName(material, name.c_str()));
    if (!image.empty()) {
        SUTextureRef texture;
        Ok(SUTextureCreateFromFile(&texture, image.c_str(), 1, 1));
        Ok(SUMaterialSetTexture(material, texture));
    }
    // The model takes the material over here, after its name and texture are set.
    Ok(SUModelAddMaterials(model, 1, material.Out()));
    return material;
}

// The right triangle has legs of 10 and so an area of 50, which the tests of scaled areas count
// on. Callers that draw several into the same entities give each its own `z`, so that they share
// no corners or edges.
void AddTriangle(SUEntitiesRef entities, double z, SUMaterialRef paint = {}) {
    const SUPoint3D points[] = {{0, 0, z}, {10, 0, z}, {0, 10, z}};
    // With the default `paint` the reference is empty, and the face stays unpainted.
    const SUMaterialInput front{.material = paint};
    OwnedGeometryInput input;
    Ok(SUGeometryInputCreate(input.Out()));
    Ok(SUGeometryInputSetVertices(input, 3, points));
    Ok(SUGeometryInputAddFace(input, LoopOver(0, 3).Out(), nullptr));
    Ok(SUGeometryInputFaceSetFrontMaterial(input, 0, &front));
    // The last argument asks for corners at the same place to be welded.
    Ok(SUEntitiesFill(entities, input, true));
}

/// The loops of `faces` triangles, each a face, over `points`.
void AddFaces(SUEntitiesRef entities, const std::vector<SUPoint3D>& points,
              const std::vector<std::array<uint32_t, 3>>& faces) {
    OwnedGeometryInput input;
    Ok(SUGeometryInputCreate(input.Out()));
    Ok(SUGeometryInputSetVertices(input, points.size(), points.data()));
    for (const std::array<uint32_t, 3>& face : faces) {
        // Adding a face hands its loop over to the input, so each face needs a loop of its own.
        OwnedLoopInput loop;
        Ok(SULoopInputCreate(loop.Out()));
        for (const uint32_t corner : face) Ok(SULoopInputAddVertexIndex(loop, corner));
        Ok(SUGeometryInputAddFace(input, loop.Out(), nullptr));
    }
    // Welding makes neighbouring triangles share their edges. Without it the faces would lie side
    // by side unconnected, and a simplification would see loose pieces instead of one surface.
    Ok(SUEntitiesFill(entities, input, true));
}

/// A rippled torus of about that many triangles.
void AddTorus(SUEntitiesRef entities, size_t triangles) {
    const Torus torus(triangles);
    std::vector<SUPoint3D> points;
    for (const Torus::Vertex& vertex : torus.vertices) {
        // The torus has its own vertex type, so the positions are copied, in the same order, as
        // the triangles refer to them by index.
        points.push_back({vertex.position.x, vertex.position.y, vertex.position.z});
    }
    AddFaces(entities, points, torus.triangles);
}

/// A rippled sheet 100 units square, of `steps` by `steps` cells, whose triangles are each a face.
void AddSheet(SUEntitiesRef entities, int steps) {
    std::vector<SUPoint3D> points;
    for (int i = 0; i <= steps; ++i) {
        // Both loops run up to and including `steps`, as a row of cells has one more corner than
        // it has cells: 10 steps give 11 * 11 = 121 points.
        for (int j = 0; j <= steps; ++j) {
            const double x = 100. * i / steps, y = 100. * j / steps;
            // The ripple keeps neighbouring triangles out of one plane, so that removing any of
            // them costs some shape, unlike on a flat sheet.
            points.push_back({x, y, 10 * std::sin(x / 9) * std::cos(y / 13)});
        }
    }
    std::vector<std::array<uint32_t, 3>> faces;
    // Points are stored row by row with `steps` + 1 in each, so with 10 steps at(1, 0) is 11 and
    // at(2, 3) is 25.
    const auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (steps + 1) + j); };
    for (int i = 0; i < steps; ++i) {
        for (int j = 0; j < steps; ++j) {
            // Both triangles of a cell share the diagonal from (i, j) to (i + 1, j + 1) and turn
            // the same way round, so the sheet has one front side. A sheet of 10 steps has 200
            // triangles, one of 20 has 800 and one of 30 has 1800.
            faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    AddFaces(entities, points, faces);
}

/// A flat sheet of `cells` by `cells` squares, each two triangles, painted `red` and `blue` in patches of two by two
/// squares, and beside it a wall of two squares side by side, each with `texture` placed on its own: the coordinates
/// jump where they meet. Its corners give (x / 10 + 0.5, z / 10) on the right one and (x / 10, z / 10) on the left.
void AddPatchesAndASeam(SUEntitiesRef entities, int cells, SUMaterialRef red, SUMaterialRef blue,
                        SUMaterialRef texture) {
    constexpr double size = 10;
    std::vector<SUPoint3D> points;
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j) points.push_back({size * i, size * j, 0});
    }
    const auto at = [&](int i, int j) { return static_cast<size_t>(i * (cells + 1) + j); };
    // The wall's corners follow those of the sheet, so this is the index of the first of them: 25
    // * 25 = 625 for 24 cells.
    const size_t wall = points.size();
    for (const double x : {0., 10., 20.}) {
        // The wall stands at y = -20, clear of the sheet, whose y starts at 0. The test recognises
        // the wall's triangles by that value, so the two have to change together. Its corners come
        // in pairs, lower then upper, for x = 0, 10 and 20.
        for (const double z : {0., 10.}) points.push_back({x, -20, z});
    }
    OwnedGeometryInput input;
    Ok(SUGeometryInputCreate(input.Out()));
    Ok(SUGeometryInputSetVertices(input, points.size(), points.data()));
    // Counts the faces added so far. As the index of a new face is not asked for, this has to go
    // up by one with each face, or the paint would land on another one.
    size_t faces = 0;
    const auto addFace = [&](std::initializer_list<size_t> corners, SUMaterialInput paint) {
        OwnedLoopInput loop;
        Ok(SULoopInputCreate(loop.Out()));
        for (const size_t corner : corners) Ok(SULoopInputAddVertexIndex(loop, corner));
        Ok(SUGeometryInputAddFace(input, loop.Out(), nullptr));
        Ok(SUGeometryInputFaceSetFrontMaterial(input, faces++, &paint));
    };
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            // Integer division groups the squares in twos: squares 0 and 1 give 0, squares 2 and 3
            // give 1. So square (1, 1) has the sum 0 and is blue, (2, 1) has 1 and is red, and (2,
            // 2) has 2 and is blue again.
            const SUMaterialInput paint{.material = (i / 2 + j / 2) % 2 ? red : blue};
            addFace({at(i, j), at(i + 1, j), at(i + 1, j + 1)}, paint);
            addFace({at(i, j), at(i + 1, j + 1), at(i, j + 1)}, paint);
        }
    }
    for (const size_t side : {0, 1}) {
        SUMaterialInput paint{.uvCount = 4, .material = texture};
        // Goes round one square from its lower left corner. Side 0 takes the offsets 0, 2, 3, 1
        // and side 1 takes 2, 4, 5, 3, so both use the corners 2 and 3, and the wall is joined
        // there although its coordinates are not.
        const size_t corners[] = {wall + 2 * side, wall + 2 * side + 2, wall + 2 * side + 3, wall + 2 * side + 1};
        for (size_t k = 0; k < 4; ++k) {
            const SUPoint3D& p = points[corners[k]];
            // At the shared edge x = 10, the left square has u = 10 / 10 = 1 and the right one 1 +
            // 0.5 = 1.5. The step of a half is no whole number, so it can't pass for a repeat of
            // the texture.
            paint.uvs[k] = {p.x / size + 0.5 * side, p.z / size};
            // Each coordinate is tied to the index of its corner, which has to be one that the
            // face's loop contains.
            paint.vertexIndices[k] = corners[k];
        }
        addFace({corners[0], corners[1], corners[2], corners[3]}, paint);
    }
    Ok(SUEntitiesFill(entities, input, true));
}

/// A floor of `tiles` by `tiles` square faces, each with `texture` placed on its own, so that the coordinates jump at
/// every edge.
void AddTiles(SUEntitiesRef entities, int tiles, SUMaterialRef texture) {
    constexpr double size = 10;
    std::vector<SUPoint3D> points;
    for (int i = 0; i <= tiles; ++i) {
        for (int j = 0; j <= tiles; ++j) points.push_back({size * i, size * j, 0});
    }
    OwnedGeometryInput input;
    Ok(SUGeometryInputCreate(input.Out()));
    Ok(SUGeometryInputSetVertices(input, points.size(), points.data()));
    // Corners are numbered with `tiles` + 1 to a row. Neighbouring tiles share them, so the floor
    // is one connected surface and only the texture is broken up.
    const auto at = [&](int i, int j) { return static_cast<size_t>(i * (tiles + 1) + j); };
    for (int i = 0; i < tiles; ++i) {
        for (int j = 0; j < tiles; ++j) {
            const size_t corners[] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            OwnedLoopInput loop;
            Ok(SULoopInputCreate(loop.Out()));
            SUMaterialInput paint{.uvCount = 4, .material = texture};
            for (size_t k = 0; k < 4; ++k) {
                Ok(SULoopInputAddVertexIndex(loop, corners[k]));
                // The shift depends on the tile. At the corner (10, 0), tile (0, 0) gives (1, 0)
                // and tile (1, 0) gives (1, 0.61). Neighbours along i differ by 0.61 in v and
                // those along j by 0.37 in u, so no inner edge is free of a jump.
                paint.uvs[k] = {points[corners[k]].x / size + 0.37 * j, points[corners[k]].y / size + 0.61 * i};
                paint.vertexIndices[k] = corners[k];
            }
            size_t face = 0;
            // The API tells the index of the new face, which the paint on the next line needs.
            Ok(SUGeometryInputAddFace(input, loop.Out(), &face));
            Ok(SUGeometryInputFaceSetFrontMaterial(input, face, &paint));
        }
    }
    Ok(SUEntitiesFill(entities, input, true));
}

/// A prism of `sides` around the z axis, of `rows` rows of side faces, whose side faces meet along soft and smooth
/// edges where `isSmooth`. The rims around its two caps are hard.
void AddPrism(SUEntitiesRef entities, int sides, int rows, bool isSmooth) {
    // The test of the edges passes the same 10 and 40 to PrismEdgesIn, which finds no rim if they
    // differ.
    constexpr double radius = 10, height = 40;
    std::vector<SUPoint3D> points;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i < sides; ++i) {
            const double angle = 2 * std::numbers::pi * i / sides;
            points.push_back({radius * std::cos(angle), radius * std::sin(angle), height * j / rows});
        }
    }
    OwnedGeometryInput input;
    Ok(SUGeometryInputCreate(input.Out()));
    Ok(SUGeometryInputSetVertices(input, points.size(), points.data()));
    // The remainder closes the ring: with 6 sides, at(6, 0) is 0 again, so the last side face ends
    // on the corners where the first began.
    const auto at = [&](int i, int j) { return static_cast<size_t>(j * sides + i % sides); };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < sides; ++i) {
            OwnedLoopInput loop;
            Ok(SULoopInputCreate(loop.Out()));
            // This order fixes the numbers of the edges used below: edge 0 runs along the bottom,
            // 1 up at i + 1, 2 along the top and 3 up at i.
            for (const size_t corner : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) {
                Ok(SULoopInputAddVertexIndex(loop, corner));
            }
            // The rows of one side lie in a plane, and the sides meet along the edges that run up.
            for (size_t edge = 0; edge < 4; ++edge) {
                // Only the bottom edge of the first row and the top edge of the last one touch a
                // cap. With 8 rows these are edge 0 where j is 0 and edge 2 where j is 7.
                const bool isRim = (edge == 0 && j == 0) || (edge == 2 && j + 1 == rows);
                // Even edges run around the prism and are soft unless they are a rim, while odd
                // ones run up and follow `isSmooth`. Two faces that share an edge come to the same
                // answer for it: edge 1 of one side is edge 3 of the next, and edge 2 of one row
                // is edge 0 of the row above.
                const bool isSoft = edge % 2 == 0 ? !isRim : isSmooth;
                Ok(SULoopInputEdgeSetSoft(loop, edge, isSoft));
                Ok(SULoopInputEdgeSetSmooth(loop, edge, isSoft));
            }
            Ok(SUGeometryInputAddFace(input, loop.Out(), nullptr));
        }
    }
    for (const int j : {0, rows}) {
        OwnedLoopInput loop;
        Ok(SULoopInputCreate(loop.Out()));
        // The lower cap runs backwards so that it faces down, and the upper one forwards so that
        // it faces up. With 6 sides the lower goes 0, 5, 4, 3, 2, 1, where the first 0 is 6
        // wrapped round by `at`.
        for (int i = 0; i < sides; ++i) Ok(SULoopInputAddVertexIndex(loop, at(j == 0 ? sides - i : i, j)));
        Ok(SUGeometryInputAddFace(input, loop.Out(), nullptr));
    }
    Ok(SUEntitiesFill(entities, input, true));
}

/// How many of the edges in the root of a file that run straight up, and of those that join neighbours on a cap's
/// outline, are soft and hard.
struct PrismEdges {
    size_t softUp = 0, hardUp = 0, softRim = 0, hardRim = 0;
};

// Looks only at the root's own edges and sorts them by where they lie, since a simplification may
// drop or renumber them. `sides`, `radius` and `height` have to be those of the prism as drawn.
// Edges that are neither upright nor on a rim are left out of the counts.
PrismEdges PrismEdgesIn(const fs::path& file, int sides, double radius, double height) {
    OwnedModel model;
    Ok(SUModelCreateFromFile(model.Out(), file.c_str()));
    const SUEntitiesRef root = GetModelEntities(model);
    size_t count = 0;
    // The `false` asks for all edges. With `true` the API would give only those that bound no
    // face, and a closed prism has none.
    Ok(SUEntitiesGetNumEdges(root, false, &count));
    std::vector<SUEdgeRef> edges(count);
    if (count > 0) Ok(SUEntitiesGetEdges(root, false, count, edges.data(), &count));
    PrismEdges found;
    for (const SUEdgeRef edge : edges) {
        SUVertexRef start, end;
        SUPoint3D a, b;
        Ok(SUEdgeGetStartVertex(edge, &start));
        Ok(SUEdgeGetEndVertex(edge, &end));
        Ok(SUVertexGetPosition(start, &a));
        Ok(SUVertexGetPosition(end, &b));
        bool soft = false;
        Ok(SUEdgeGetSoft(edge, &soft));
        constexpr double tolerance = 1e-3;
        // Ends that match in x and y make an edge upright, however long it is, so this still holds
        // once rows have been merged.
        const bool isUp = std::hypot(a.x - b.x, a.y - b.y) < tolerance;
        const bool isOnOutline =
            std::abs(std::hypot(a.x, a.y) - radius) < tolerance && std::abs(std::hypot(b.x, b.y) - radius) < tolerance;
        // The length of one side of the outline is the chord 2r sin(pi / n): for a radius of 10
        // that is 10 with 6 sides and about 2.61 with 24.
        const double side = 2 * radius * std::sin(std::numbers::pi / sides);
        // A rim edge has the length of exactly one side and lies level at the bottom or the top.
        // The length rules out chords across a cap and edges that skip a corner, and also keeps an
        // upright edge, whose length seen from above is 0, from counting as a rim.
        const bool isRim = isOnOutline && std::abs(std::hypot(a.x - b.x, a.y - b.y) - side) < tolerance &&
                           std::abs(a.z - b.z) < tolerance &&
                           (std::abs(a.z) < tolerance || std::abs(a.z - height) < tolerance);
        if (isUp) ++(soft ? found.softUp : found.hardUp);
        if (isRim) ++(soft ? found.softRim : found.hardRim);
    }
    return found;
}

size_t Triangles(const aiMesh& mesh) {
    // Counts triangles by their three indices each, so the figure doesn't depend on whether a face
    // of the mesh has more than three corners.
    return Utils::TriangleIndices(mesh).size() / 3;
}

using Colorizing = std::vector<std::pair<std::string, SUMaterialColorizeType>>;

/// Each material's name and how it takes its colour, as the API reads them from the file.
Colorizing ColorizingIn(const fs::path& file) {
    OwnedModel model;
    Ok(SUModelCreateFromFile(model.Out(), file.c_str()));
    Colorizing found;
    // The order is the one the API gives, and callers compare whole lists, so a material that
    // moved would show up as a difference too.
    for (const SUMaterialRef material : GetMaterials(model)) {
        OwnedString name;
        // The API fills a string that exists already, so it has to be created before the name is
        // asked for.
        Ok(SUStringCreate(name.Out()));
        Ok(SUMaterialGetName(material, name.Out()));
        SUMaterialColorizeType type;
        Ok(SUMaterialGetColorizeType(material, &type));
        found.emplace_back(SUStringToStr(name), type);
    }
    return found;
}

/// Writes the file back through a session as it was.
Colorizing ColorizingWrittenBack(const fs::path& file) {
    Conversion conversion;
    // The export runs only if the load succeeded. This has to be an EXPECT, as a gtest ASSERT
    // returns nothing and so can't stand in a function that gives a value.
    EXPECT_TRUE(conversion.Load(file) && conversion.Export());
    return ColorizingIn(conversion.output);
}

}  // namespace

// A file keeps the definitions that no instance places, often versions of one thing, each drawn where the others
// are. Each gives up the level's share of its triangles, as the whole file does.
TEST(SkpInput, DefinitionsThatNothingPlacesGiveUpTheLevelsShare) {
    Drawing drawing;
    // Placed twice, but stored as one mesh, so the second instance adds nothing to the counts
    // below.
    AddTorus(drawing.AddComponent("placed", {Translation(0, 0, 0), Translation(300, 0, 0)}), 2000);
    // These get 200, 800 and 1800 triangles, and no instance is added for any of them.
    for (const int steps : {10, 20, 30}) AddSheet(GetDefinitionEntities(drawing.AddDefinition()), steps);
    Conversion conversion;
    ASSERT_TRUE(conversion.Load(drawing.Save(drawing.file)));
    const auto storedIn = [](const Model& model) {
        std::vector<size_t> triangles;
        for (size_t i = 0; i < model.GetMeshCount(); ++i) triangles.push_back(Triangles(*model.GetMesh(i)));
        return triangles;
    };
    const std::vector<size_t> stored = storedIn(conversion.GetModel());
    // One mesh for the torus and one for each of the three sheets. Without this check, definitions
    // dropped on loading would go unnoticed.
    ASSERT_EQ(stored.size(), 4u);

    // The display's meshes and the exported file are checked at each level from the same load,
    // which also shows that one level's result doesn't carry over into the next.
    for (const float level : {0.5f, 0.75f, 0.9f}) {
        SCOPED_TRACE(level);
        const auto meshes = conversion.GetImport().GetSimplifiedMeshes(level, false, false);
        ASSERT_EQ(meshes->size(), stored.size());
        conversion.session.modifiers.simplificationLevel = level;
        ASSERT_TRUE(conversion.Export());
        Conversion exported;
        ASSERT_TRUE(exported.Load(conversion.output));
        const std::vector<size_t> written = storedIn(exported.GetModel());
        ASSERT_EQ(written.size(), stored.size());
        // Meshes are paired by index, so the simplified list and the file loaded again both have
        // to keep the order of the definitions.
        for (size_t i = 0; i < stored.size(); ++i) {
            SCOPED_TRACE(i);
            // What should be left: at a level of 0.9 the sheet of 200 triangles keeps about 20,
            // and the ten percent allowed below is 2 triangles for it.
            const double share = stored[i] * (1. - level);
            EXPECT_NEAR(Triangles(meshes->at(i)) / share, 1, 0.1);
            EXPECT_NEAR(written[i] / share, 1, 0.1);
        }
    }
}

// Preserving texture coordinates keeps their seams, and no more: material borders give way where the level leaves no
// room for them, as they do when nothing is preserved.
TEST(SkpInput, PreservedTextureCoordinatesKeepTheirSeamsWhileTheLevelTakesTheRest) {
    Drawing drawing;
    WriteImage(drawing.folder / "wood.png");
    // C++ leaves open in which order these arguments are evaluated, so the order of the materials
    // in the model isn't fixed. Nothing below may look one up by its index.
    AddPatchesAndASeam(drawing.root, 24, AddMaterial(drawing.model, "red"), AddMaterial(drawing.model, "blue"),
                       AddMaterial(drawing.model, "wood", drawing.folder / "wood.png"));
    Conversion conversion;
    ASSERT_TRUE(conversion.Load(drawing.Save(drawing.file)));
    const Model& model = conversion.GetModel();
    size_t stored = 0;
    // The sheet has 24 * 24 * 2 = 1152 triangles and the wall's two squares 4 more.
    for (size_t i = 0; i < model.GetMeshCount(); ++i) stored += Triangles(*model.GetMesh(i));

    for (const float level : {0.5f, 0.75f, 0.9f}) {
        SCOPED_TRACE(level);
        const auto meshes = conversion.GetImport().GetSimplifiedMeshes(level, true, false);
        size_t kept = 0;
        double wallArea = 0;
        for (const aiMesh& mesh : *meshes) {
            kept += Triangles(mesh);
            for (const aiFace& face : FacesOf(mesh)) {
                const auto corner = [&](unsigned k) { return face.mIndices[k]; };
                // Skips the flat sheet, whose texture coordinates are of no interest here. A wall
                // triangle pulled out of its plane would be skipped as well, and the area summed
                // below would fall short.
                if (mesh.mVertices[corner(0)].y != -20) continue;
                const aiVector3D a = mesh.mVertices[corner(0)], b = mesh.mVertices[corner(1)],
                                 c = mesh.mVertices[corner(2)];
                // `^` is Assimp's cross product, whose length is twice the area of the triangle.
                wallArea += ((b - a) ^ (c - a)).Length() / 2;
                // Each triangle takes the coordinates of one square, whichever it lies on.
                const float shift = mesh.mTextureCoords[0][corner(0)].x - mesh.mVertices[corner(0)].x / 10;
                // The first corner gives the shift and all three have to agree with it. A triangle
                // with one corner from each side of the seam would mix u = x / 10 and u = x / 10 +
                // 0.5 and fail here.
                for (unsigned k = 0; k < 3; ++k) {
                    const aiVector3D &p = mesh.mVertices[corner(k)], &uv = mesh.mTextureCoords[0][corner(k)];
                    EXPECT_NEAR(uv.x, p.x / 10 + shift, 1e-4);
                    EXPECT_NEAR(uv.y, p.z / 10, 1e-4);
                }
                // 0 is the left square's mapping and 0.5 the right one's.
                EXPECT_TRUE(std::abs(shift) < 1e-4 || std::abs(shift - 0.5) < 1e-4) << shift;
            }
        }
        // At a level of 0.9 about 116 of the 1156 triangles should stay. The ten percent and the
        // few triangles on top leave room for the wall, which can't shrink below its seams, and
        // for the rounding in each mesh.
        EXPECT_LE(kept, 1.1 * stored * (1 - level) + 8 + meshes->size());
        // Two squares of 10 by 10: the wall has neither lost a part nor been covered twice.
        EXPECT_NEAR(wallArea, 200, 1e-3);
    }
}

// Tiles whose texture jumps at every edge cannot give up a triangle when texture coordinates are preserved. The torus
// beside them gives up its own share, and no more: it would vanish to make up for them.
TEST(SkpInput, WhatPreservedSeamsHoldIsNotTakenFromTheOtherObjects) {
    Drawing drawing;
    WriteImage(drawing.folder / "wood.png");
    SUEntitiesRef tiles, torus;
    // Two groups keep the objects in meshes of their own, in the order in which they are added,
    // which the indices 0 and 1 below rely on.
    drawing.AddGroup(drawing.root, tiles);
    drawing.AddGroup(drawing.root, torus, Translation(0, 200, 0));
    AddTiles(tiles, 12, AddMaterial(drawing.model, "wood", drawing.folder / "wood.png"));
    AddTorus(torus, 2000);
    Conversion conversion;
    ASSERT_TRUE(conversion.Load(drawing.Save(drawing.file)));
    const Model& model = conversion.GetModel();
    ASSERT_EQ(model.GetMeshCount(), 2u);
    const size_t tileTriangles = Triangles(*model.GetMesh(0)), torusTriangles = Triangles(*model.GetMesh(1));
    // 12 * 12 tiles of two triangles each. The count also confirms that the mesh at index 0 is the
    // floor and not the torus.
    ASSERT_EQ(tileTriangles, 288u);
    const Measures full = MeasureModel(model);

    for (const float level : {0.75f, 0.9f}) {
        SCOPED_TRACE(level);
        const auto meshes = conversion.GetImport().GetSimplifiedMeshes(level, true, false);
        ASSERT_EQ(meshes->size(), 2u);
        // Equal, not merely close: as every inner edge is a seam, no triangle can go.
        EXPECT_EQ(Triangles(meshes->at(0)), tileTriangles);
        EXPECT_LE(Triangles(meshes->at(1)), 1.1 * torusTriangles * (1 - level) + 8);
        // This bound catches a share taken from the wrong object. At 0.9 the whole drawing of
        // about 2288 triangles would keep about 229, fewer than the 288 that the tiles hold, so a
        // budget shared by both would leave the torus nothing. By its own share it keeps about
        // 200.
        EXPECT_GE(Triangles(meshes->at(1)), 0.5 * torusTriangles * (1 - level));
    }
    // The calls above took their settings as arguments, while the export reads them from the
    // session, so they have to be set again here.
    conversion.session.modifiers.simplificationLevel = 0.9f;
    conversion.session.modifiers.simplificationPreserveUvs = true;
    ExpectSameShape(conversion.ExportAndMeasure(), full, 0.05);
}

// Smoothing comes from the edges of a .skp file, which a simplification that preserves normals keeps as they are: a
// six-sided prism that the user smoothed stays round, and one of many sides drawn hard stays faceted.
TEST(SkpInput, PreservedNormalsKeepTheSmoothnessOfEachEdge) {
    // The number of sides is at odds with the drawn smoothness on purpose. Edges guessed from the
    // angle between faces would make the six-sided prism, with its 60 degrees, hard and the one of
    // 24 sides, with its 15 degrees, smooth.
    const struct {
        int sides;
        bool isSmooth;
    } prisms[] = {{6, true}, {24, false}};
    for (const auto& [sides, isSmooth] : prisms) {
        SCOPED_TRACE(testing::Message() << sides << (isSmooth ? " smooth" : " hard") << " sides");
        Drawing drawing;
        AddPrism(drawing.root, sides, 8, isSmooth);
        Conversion conversion;
        ASSERT_TRUE(conversion.Load(drawing.Save(drawing.file)));
        conversion.session.modifiers.smoothCoplanar = false;
        conversion.session.modifiers.simplificationLevel = 0.5f;
        conversion.session.modifiers.simplificationPreserveNormals = true;
        const Measures saved = conversion.ExportAndMeasure();
        // Makes sure that the level took something away, as an unsimplified file would pass all
        // the checks of edges below.
        EXPECT_LT(saved.faces, MeasureModel(conversion.GetModel()).faces);

        const PrismEdges edges = PrismEdgesIn(conversion.output, sides, 10, 40);
        // Each side needs at least one upright edge, though its 8 pieces may have been merged into
        // fewer.
        EXPECT_GE(edges.softUp + edges.hardUp, size_t(sides));
        // No upright edge may have changed its kind: none is hard on the smooth prism, and none is
        // soft on the hard one.
        EXPECT_EQ(isSmooth ? edges.hardUp : edges.softUp, 0u);
        // Both rims survive whole: 12 edges for the prism of 6 sides and 48 for that of 24. A rim
        // that lost a corner would have an edge longer than one side, which isn't counted, so the
        // number would fall.
        EXPECT_EQ(edges.hardRim, 2u * sides);
        EXPECT_EQ(edges.softRim, 0u);
    }
}

TEST(SkpInput, EverySampleLoadsAndExportsWithItsMeasurements) {
    SKIP_WITHOUT_SAMPLES();
    // Maps the name of each sample to its facts, so a sample is tested once it has an entry here.
    const auto samples = nlohmann::json::parse(ReadFile(Sample("expected.json")));
    for (const auto& [name, facts] : samples.items()) {
        SCOPED_TRACE(name);
        Conversion conversion;
        ASSERT_TRUE(conversion.Load(Sample(name)));
        ASSERT_TRUE(conversion.Export());
        EXPECT_THAT(conversion.Errors(), IsEmpty());

        // The loaded model and the written file are held against the same facts one by one, so a
        // failure tells whether the reading or the writing is at fault.
        const Measures loaded = MeasureModel(conversion.GetModel());
        const Measures saved = MeasureSkp(conversion.output);
        EXPECT_EQ(saved.faces, facts["faces"]);
        // A null here means that the sample has no bounds to compare, so only its count of faces
        // is checked before the report.
        if (!facts["bounds"].is_null()) {
            const Measures expected{
                .area = facts["area"], .min = Point(facts["bounds"][0]), .max = Point(facts["bounds"][1])};
            ExpectSameShape(loaded, expected);
            ExpectSameShape(saved, expected);
        }
        // The report is optional, and where there is none the checks above have to do.
        if (const auto report = SkpCheck(conversion.output)) {
            EXPECT_THAT(report->faults, IsEmpty());
            EXPECT_EQ(report->materials, facts["materials"]);
            EXPECT_EQ(report->placements, facts["placements"]);
            // The tolerance is relative, a hundred-thousandth of the area, as the samples differ
            // in size.
            EXPECT_NEAR(report->area, facts["area"], 1e-5 * report->area);
        }
    }
}

TEST(SkpInput, FilesThatCannotBeReadGiveOneErrorEach) {
    SKIP_WITHOUT_SAMPLES();
    // The first pair spells out its type and the others in braces take it over. ElementsAre also
    // fails on a second error, so one failed load may not report both its cause and a consequence.
    for (const auto& [name, code] :
         {std::pair{"too-new-archive.skp", 54}, {"too-new-zip.skp", 54}, {"not-a-model.skp", 50}}) {
        Conversion conversion;
        EXPECT_FALSE(conversion.Load(Sample(name)));
        EXPECT_THAT(conversion.Errors(), ElementsAre(code)) << name;
    }
}

TEST(SkpInput, PlacingAModelMovesItsBoundsAndKeepsItsTexturesOnTheirFaces) {
    SKIP_WITHOUT_SAMPLES();
    for (const char* name : {"v07-textured-cubes.skp", "v15-materials.skp", "v16-placed-textures.skp", "v17-chapel.skp",
                             "v21-placed-textures.skp"}) {
        SCOPED_TRACE(name);
        // Two conversions, because the first one's model has to stay loaded for the comparison
        // with the file written from it.
        Conversion before, after;
        ASSERT_TRUE(before.Load(Sample(name)));
        before.session.modifiers.scale = 2;
        before.session.modifiers.up = Axis::Y;
        before.session.modifiers.origin = ModelOrigin::BottomCenter;

        const Measures source = MeasureModel(before.GetModel());
        const math::double3 size = source.max - source.min;
        // Twice the scale gives four times the area. With Y up, the source's height goes to z and
        // its depth to y. A source of 3 by 4 by 5 becomes 6 by 10 by 8, centred on the origin and
        // standing on z = 0: from (-3, -5, 0) to (3, 5, 8).
        ExpectSameShape(before.ExportAndMeasure(),
                        {.area = 4 * source.area, .min = {-size.x, -size.z, 0}, .max = {size.x, size.z, 2 * size.y}});

        ASSERT_TRUE(after.Load(before.output));
        const std::vector<float> coordinates = TextureCoordinates(before.GetModel());
        // Two empty lists would match each other, so the comparison means something only if the
        // sample has textured meshes.
        EXPECT_THAT(coordinates, testing::Not(IsEmpty()));
        EXPECT_THAT(TextureCoordinates(after.GetModel()), testing::Pointwise(testing::FloatNear(1e-3f), coordinates));
    }
}

TEST(SkpInput, SimplifiedSamplesKeepTheirMeshesAndTheirPaint) {
    SKIP_WITHOUT_SAMPLES();
    for (const char* name : {"v18-sofa.skp", "v20-gondola.skp"}) {
        SCOPED_TRACE(name);
        Conversion before, after;
        ASSERT_TRUE(before.Load(Sample(name)));
        const Model& model = before.GetModel();

        const auto meshes = before.GetImport().GetSimplifiedMeshes(0.5f, true, false);
        ASSERT_EQ(meshes->size(), model.GetMeshCount());
        double full = 0, simplified = 0;
        for (size_t i = 0; i < meshes->size(); ++i) {
            // No mesh may vanish altogether, however few faces it had to give.
            EXPECT_GT((*meshes)[i].mNumFaces, 0u);
            full += model.GetMesh(i)->mNumFaces;
            simplified += (*meshes)[i].mNumFaces;
        }
        // The level holds for the sum of all meshes, not for each of them: between 40 and 60
        // percent of the faces have to be left.
        EXPECT_NEAR(simplified / full, 0.5, 0.1);

        before.session.modifiers.simplificationLevel = 0.5f;
        EXPECT_LT(before.ExportAndMeasure().faces, 0.6 * MeasureModel(model).faces);
        ASSERT_TRUE(after.Load(before.output));
        // Names are compared in tree order with one entry for each placed mesh, so this also fails
        // if the export lost, added or moved a mesh.
        EXPECT_EQ(Paints(after.GetModel()), Paints(model));
    }
}

// A texture projected along the plane of its face maps the face onto a line. Where the level leaves such a face as it
// was, it keeps that mapping, on display and written back.
TEST(SkpInput, FacesThatTheLevelLeavesAsTheyWereKeepTheirTextureCoordinates) {
    SKIP_WITHOUT_SAMPLES();
    Conversion before, after;
    ASSERT_TRUE(before.Load(Sample("v16-placed-textures.skp")));
    const Model& model = before.GetModel();
    // Each position with its coordinates, in the order of the positions.
    const auto uvsByPosition = [](const aiMesh& mesh) {
        std::map<std::array<float, 3>, std::array<float, 2>> uvs;
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            const aiVector3D &p = mesh.mVertices[i], &uv = mesh.mTextureCoords[0][i];
            uvs[{p.x, p.y, p.z}] = {uv.x, uv.y};
        }
        std::vector<float> numbers;
        for (const auto& [position, uv] : uvs)
            numbers.insert(numbers.end(), {position[0], position[1], position[2], uv[0], uv[1]});
        return numbers;
    };
    // Takes a function from index to mesh, so that the simplified meshes and those of the file
    // loaded again go through the same checks. An ASSERT in here leaves only this lambda, and the
    // test goes on after it.
    const auto expectSameUvs = [&](const auto& meshAt, size_t count) {
        ASSERT_EQ(count, model.GetMeshCount());
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << "mesh " << i);
            ASSERT_TRUE(model.GetMesh(i)->HasTextureCoords(0) && meshAt(i).HasTextureCoords(0));
            EXPECT_THAT(uvsByPosition(meshAt(i)),
                        testing::Pointwise(testing::FloatNear(1e-5f), uvsByPosition(*model.GetMesh(i))));
        }
    };

    const auto meshes = before.GetImport().GetSimplifiedMeshes(0.5f, true, false);
    // The return type is written out because a lambda would otherwise return the mesh by value.
    expectSameUvs([&](size_t i) -> const aiMesh& { return meshes->at(i); }, meshes->size());
    before.session.modifiers.simplificationLevel = 0.5f;
    before.session.modifiers.simplificationPreserveUvs = true;
    ASSERT_TRUE(before.Export());
    ASSERT_TRUE(after.Load(before.output));
    expectSameUvs([&](size_t i) -> const aiMesh& { return *after.GetModel().GetMesh(i); },
                  after.GetModel().GetMeshCount());
}

TEST(SkpInput, AnExportWarnsOnceOfWhatItLeavesOut) {
    SKIP_WITHOUT_SAMPLES();
    Conversion conversion;
    ASSERT_TRUE(conversion.Load(Sample("v20-gondola.skp")));
    conversion.session.modifiers.proxyEnscape = true;

    // Capturing starts after the load, so the text holds only what the export logs.
    const LogCapture log;
    ASSERT_TRUE(conversion.Export());
    const std::string text = log.Text(), warning = "warning: The export leaves out what it cannot carry: ";
    EXPECT_THAT(text, testing::ContainsRegex(warning + "[0-9]+ [a-z]+"));
    // The first and the last place of the warning are the same, so it occurs once. The check above
    // has already made sure that it occurs at all, as otherwise both searches would find nothing
    // and agree.
    EXPECT_EQ(text.find(warning), text.rfind(warning));
}

TEST(SkpInput, UnpaintedFacesTakeTheNearestPaintedInstancesMaterial) {
    Drawing drawing;
    const SUMaterialRef red = AddMaterial(drawing.model, "red"), blue = AddMaterial(drawing.model, "blue");
    const SUComponentDefinitionRef inner = drawing.AddDefinition(), outer = drawing.AddDefinition();
    AddTriangle(GetDefinitionEntities(inner), 0, blue);
    AddTriangle(GetDefinitionEntities(inner), 1);
    // The inner instance has no paint, so an unpainted face has to look two levels up, to the
    // instance of `outer`.
    Drawing::AddInstance(GetDefinitionEntities(outer), inner);
    // Only the first of the two outer instances is red, so the same definition has to come out in
    // two ways.
    Ok(SUDrawingElementSetMaterial(SUComponentInstanceToDrawingElement(Drawing::AddInstance(drawing.root, outer)),
                                   red));
    Drawing::AddInstance(drawing.root, outer);

    Conversion conversion;
    // The extension in capitals has to be recognised as well.
    ASSERT_TRUE(conversion.Load(drawing.Save(conversion.folder / "in.SKP")));
    EXPECT_EQ(conversion.GetModel().GetMeshCount(), 2u) << "once for each definition";
    // Under the red instance the unpainted triangle turns red and the blue one keeps its own
    // paint. Under the unpainted instance nothing gives a colour, so the name is empty.
    EXPECT_THAT(Paints(conversion.GetModel()), ElementsAre("red", "blue", "", "blue"));
}

TEST(SkpInput, NodesTakeTheNamesOfTheirInstancesAndGroupsFollowTheComponents) {
    Drawing drawing;
    SUEntitiesRef lid;
    Ok(SUGroupSetName(drawing.AddGroup(drawing.root, lid), "lid"));
    AddTriangle(lid, 0);
    // "chair" is the name of the definition, and its two instances have none of their own.
    AddTriangle(drawing.AddComponent("chair", {Translation(0, 0, 0), Translation(50, 0, 0)}), 1);

    Conversion conversion;
    ASSERT_TRUE(conversion.Load(drawing.Save(conversion.folder / "kitchen.skp")));
    EXPECT_EQ(conversion.GetModel().name, "");
    const std::vector<TreeNode>& nodes = conversion.GetModel().root.children;
    ASSERT_EQ(nodes.size(), 3u);
    // The group comes last although it was drawn first, and the instances stay unnamed instead of
    // borrowing "chair".
    EXPECT_THAT((std::array{nodes[0].name, nodes[1].name, nodes[2].name}), ElementsAre("", "", "lid"));
    ASSERT_EQ(nodes[0].meshes.size(), 1u);
    ASSERT_EQ(nodes[1].meshes.size(), 1u);
    // Both chairs refer to one stored mesh and differ only in their placement, of which a4 is the
    // shift along x.
    EXPECT_EQ(nodes[0].meshes[0].meshIndex, nodes[1].meshes[0].meshIndex);
    EXPECT_EQ(std::pair(nodes[0].transformation.a4, nodes[1].transformation.a4), std::pair(0.f, 50.f));

    // The file was called kitchen.skp before as well and gave an empty name, so the name comes
    // from the model and not from the file.
    Ok(SUModelSetName(drawing.model, "Kitchen"));
    ASSERT_TRUE(conversion.Load(drawing.Save(conversion.folder / "kitchen.skp")));
    EXPECT_EQ(conversion.GetModel().name, "Kitchen");
}

TEST(SkpInput, AnUnpaintedModelGetsAProxyAndItsBoxLeavesNoComponentBehind) {
    Drawing drawing;
    // Geometry sits in both definitions, one nested in the other, so a leftover of either would
    // show in the count of definitions.
    const SUComponentDefinitionRef inner = drawing.AddDefinition(), outer = drawing.AddDefinition();
    AddTriangle(GetDefinitionEntities(inner), 0);
    AddTriangle(GetDefinitionEntities(outer), 5);
    Drawing::AddInstance(GetDefinitionEntities(outer), inner);
    Drawing::AddInstance(drawing.root, outer);

    Conversion conversion;
    ASSERT_TRUE(conversion.Load(drawing.Save(conversion.folder / "in.skp")));
    conversion.session.modifiers.proxyThea = true;
    conversion.session.modifiers.proxyPlaceholder = ProxyPlaceholder::BoundingBoxFaces;
    const Measures box = conversion.ExportAndMeasure();

    EXPECT_THAT(conversion.Errors(), IsEmpty());
    // The six sides of the box are all that is left of the two triangles.
    EXPECT_EQ(box.faces, 6u);
    EXPECT_EQ(box.componentDefinitions, 0u);
    // The faces have no material, yet the proxy still has to name one.
    EXPECT_THAT(ReadFile(conversion.outputFolder / "out_thea.xml"),
                testing::HasSubstr("./Proxies/Appearance/Unnamed material"));
}

TEST(SkpInput, AMaterialThatFailsToConvertKeepsItsMeshAndItsFacesWhenSimplified) {
    // No .vrmat file can have this name, so looking for one fails.
    const std::string tooLong(300, 'x');
    Drawing drawing;
    AddTriangle(drawing.root, 0);
    // The material that fails stands between two that don't, so the checks also show that the work
    // goes on after the failure.
    AddTriangle(drawing.root, 1, AddMaterial(drawing.model, tooLong));
    AddTriangle(drawing.root, 2, AddMaterial(drawing.model, "red"));

    Conversion conversion;
    ASSERT_TRUE(conversion.Load(drawing.Save(drawing.file)));
    EXPECT_THAT(conversion.Errors(), ElementsAre(55));
    // The faces of the failed material stay in place as unpainted ones.
    EXPECT_THAT(Paints(conversion.GetModel()), ElementsAre("", "", "red"));

    const auto meshes = conversion.GetImport().GetSimplifiedMeshes(0.1f, false, false);
    ASSERT_EQ(meshes->size(), 3u);
    // Each triangle was drawn at a height equal to its index, so z tells whether a mesh was
    // dropped, merged or put in another place.
    for (size_t i = 0; i < meshes->size(); ++i) EXPECT_EQ((*meshes)[i].mVertices[0].z, i);

    conversion.session.modifiers.simplificationLevel = 0.1f;
    ASSERT_TRUE(conversion.Export());
    ASSERT_TRUE(conversion.Load(conversion.output));
    // Still three after the way through the file, so the faces whose material failed were not
    // joined to the unpainted ones.
    EXPECT_EQ(conversion.GetModel().GetMeshCount(), 3u);
}

TEST(SkpInput, ATreeThatMultipliesBeyondReasonIsRefused) {
    Drawing drawing;
    SUEntitiesRef parent = drawing.root;
    // Each level places the next one twice, so 70 definitions and 140 instances stand for 2^70
    // triangles, about 10^21. That is more than 64 bits can count, where the product would wrap
    // round to 0, so a check of the final number alone wouldn't notice.
    for (int level = 0; level < 70; ++level) {
        const SUComponentDefinitionRef child = drawing.AddDefinition();
        Drawing::AddInstance(parent, child);
        Drawing::AddInstance(parent, child);
        parent = GetDefinitionEntities(child);
    }
    AddTriangle(parent, 0);

    Conversion conversion;
    EXPECT_FALSE(conversion.Load(drawing.Save(conversion.folder / "in.skp")));
    EXPECT_THAT(conversion.Errors(), ElementsAre(50));
}

TEST(SkpInput, AnImageIsTakenFromWhereItIsRememberedOrElseFromTheFile) {
    const TemporaryFolder images;
    // The backslashes are part of the embedded image's file name, as from a path written on
    // Windows. The other image has another size, so its bytes differ.
    const fs::path embedded = WriteImage(images / R"(..\..\wood.png)"), kept = WriteImage(images / "kept.png", 8, 8);
    Drawing drawing;
    // Both materials embed the same image and remember a path, but gone.png is never written, so
    // only "Kept" can be read from where it points.
    for (const auto& [name, path] : {std::pair{"Kept", kept}, {"Gone: glass", images / "gone.png"}}) {
        const SUMaterialRef material = AddMaterial(drawing.model, name, embedded);
        SUAttributeDictionaryRef dictionary;
        SUEntityGetAttributeDictionary(SUMaterialToEntity(material), "velmora", &dictionary);
        SUdictSetStringValue(dictionary, "texturePath", path.string());
        SUMaterialSetOpacity(material, 0.25);
        SUMaterialSetUseOpacity(material, true);
    }

    Conversion conversion;
    ASSERT_TRUE(conversion.Load(drawing.Save(conversion.folder / "in.skp")));
    const std::vector<Material> materials = conversion.GetImport().GetMaterials();
    // A remembered image that has gone is no cause for a warning as long as the embedded one can
    // take its place.
    EXPECT_THAT(conversion.Warnings(), IsEmpty());
    EXPECT_EQ(materials.at(0).GetMapPath(MapType::diffuse), kept);
    // Both materials have an opacity of 0.25 in the file. This one keeps it as opacity, while the
    // glass one below becomes fully opaque with a refraction of 1 - 0.25 = 0.75.
    EXPECT_EQ(std::pair(materials[0].opacity, materials[0].refraction), std::pair(0.25f, 0.0f));
    // The colon is dropped from the name.
    EXPECT_EQ(materials.at(1).name, "Gone glass");
    EXPECT_EQ(std::pair(materials[1].opacity, materials[1].refraction), std::pair(1.0f, 0.75f));

    const fs::path written = materials[1].GetMapPath(MapType::diffuse);
    // Only the last part of the remembered name is used, so the copy can't land two folders up.
    EXPECT_EQ(written.filename(), "wood.png");
    EXPECT_EQ(ReadFile(written), ReadFile(embedded));
    // Clearing the session removes the folder of extracted images, so the bytes have to be
    // compared before this. The path remains usable because `materials` is the test's own list.
    conversion.session.Clear();
    EXPECT_FALSE(fs::exists(written.parent_path()));

    // With hardly any room left the image can't be written out. The model still loads, and one
    // warning takes the place of a failure.
    const FullDisk disk(10);
    EXPECT_TRUE(conversion.Load(conversion.folder / "in.skp"));
    EXPECT_THAT(conversion.Warnings(), ElementsAre(59));
}

TEST(SkpInput, AnImageNamedRelativelyIsNotReplacedByANamesakeInTheWorkingFolder) {
    const TemporaryFolder images, working;
    const fs::path image = WriteImage(images / "wood.png");
    // Another size gives other bytes, so taking the wrong file shows in the comparison at the end.
    WriteImage(working / "wood.png", 16, 2);
    Drawing drawing;
    SUTextureRef texture;
    Ok(SUMaterialGetTexture(AddMaterial(drawing.model, "Wood", image), &texture));
    Ok(SUTextureSetFileName(texture, "wood.png"));

    Conversion conversion;
    // Saved before the working folder changes, so that only the load runs inside the folder with
    // the namesake.
    const fs::path file = drawing.Save(conversion.folder / "in.skp");
    const WorkingFolder inside(working.Path());
    ASSERT_TRUE(conversion.Load(file));
    EXPECT_EQ(ReadFile(conversion.GetImport().GetMaterials().at(0).GetMapPath(MapType::diffuse)), ReadFile(image));
}

TEST(SkpInput, OurOwnFileLoadsAgainAndItsMaterialsAreRewrittenInPlace) {
    Conversion first, second, third;
    WriteImage(first.folder / "wood.png");
    WriteFile(first.folder / "in.mtl", "newmtl wood\nKd 1 1 1\nmap_Kd wood.png\n");
    // Some coordinates are greater than 1, so the way through the file may not wrap them into a
    // single tile of the texture.
    ASSERT_TRUE(first.Load(
        "in.obj",
        "mtllib in.mtl\nusemtl wood\nv 0 0 0\nv 9 0 0\nv 0 9 9\nvt 0.1 0.2\nvt 2 0.3\nvt 0.5 3\nf 1/1 2/2 3/3\n"));
    ASSERT_TRUE(first.Export());
    const auto sameCoordinates = testing::Pointwise(testing::FloatNear(1e-4f), TextureCoordinates(first.GetModel()));

    ASSERT_TRUE(second.Load(first.output));
    EXPECT_THAT(Paints(second.GetModel()), ElementsAre("out_wood"));
    EXPECT_THAT(TextureCoordinates(second.GetModel()), sameCoordinates);

    // The list is one longer than the model's own.
    std::vector<Material> edited = second.GetImport().GetMaterials();
    // Taken before the extra material is added, as it is the number of materials that the file
    // should still have afterwards.
    const size_t count = edited.size();
    // The last of the list is the painted one, which Paints confirms in the third conversion.
    edited.back().name = "oak";
    edited.back().opacity = 0.5f;
    edited.back().maps[MapType::diffuse] = WriteImage(second.folder / "oak.png", 16, 2);
    edited.emplace_back();
    second.GetImport().SetMaterials(edited);
    // With prefixes on, the new name would be written as that of the output file followed by
    // "oak".
    second.session.options.prefixMaterials = false;
    second.session.modifiers.overwriteSkpMaterials = true;
    // The same number as before: the edited material replaced its former self, and the extra one
    // wasn't written.
    EXPECT_EQ(second.ExportAndMeasure().materials, count);

    ASSERT_TRUE(third.Load(second.output));
    EXPECT_THAT(Paints(third.GetModel()), ElementsAre("oak"));
    EXPECT_THAT(TextureCoordinates(third.GetModel()), sameCoordinates);
    EXPECT_EQ(third.GetModel().materials.back().opacity, 0.5f);
    EXPECT_EQ(third.GetModel().materials.back().GetMapPath(MapType::diffuse).filename(), "oak.png");
}

TEST(SkpInput, ImagesOfOneNameEachComeBackFromOurOwnFile) {
    Conversion conversion;
    fs::create_directory(conversion.folder / "other");
    const fs::path images[] = {WriteImage(conversion.folder / "wood.png"),
                               WriteImage(conversion.folder / "other/wood.png", 16, 2)};
    WriteFile(conversion.folder / "in.mtl", "newmtl a\nmap_Kd wood.png\nnewmtl b\nmap_Kd other/wood.png\n");
    ASSERT_TRUE(conversion.Load("in.obj", "mtllib in.mtl\nusemtl a\n" + BoxObj()) && conversion.Export());

    ASSERT_TRUE(conversion.Load(conversion.output));
    // The materials a and b follow one that the model has at index 0, hence i + 1. Although only a
    // is used by a face, b has to come back as well.
    for (const size_t i : {0, 1}) {
        EXPECT_EQ(ReadFile(conversion.GetModel().materials.at(i + 1).GetMapPath(MapType::diffuse)),
                  ReadFile(images[i]));
    }
}

TEST(SkpInput, OurOwnMaterialsNameTheCopiesOfTheirMapsAndTakeOnePrefix) {
    Conversion first, second;
    WriteImage(first.folder / "maps/wood.png");
    WriteFile(first.folder / "in.mtl", "newmtl wood\nmap_Kd maps/wood.png\n");
    // The name of the output gives the prefix, so the material is written as "made_wood".
    first.output = first.outputFolder / "made.skp";
    ASSERT_TRUE(first.Load("in.obj", "mtllib in.mtl\nusemtl wood\n" + BoxObj()) && first.Export());

    // The last export goes onto its own input.
    const std::tuple<fs::path, bool, const char*> cases[] = {{first.output, false, "made_wood"},
                                                             {first.output, true, "z_wood"},
                                                             {second.outputFolder / "z.skp", true, "z_wood"}};
    // Empty until the first overwriting export has been counted, so that the second has something
    // to be compared with.
    std::optional<size_t> overwrittenEntries;
    for (const auto& [input, overwrite, name] : cases) {
        SCOPED_TRACE(input);
        ASSERT_TRUE(second.Load(input));
        second.output = second.outputFolder / "z.skp";
        second.session.modifiers.overwriteSkpMaterials = overwrite;
        ASSERT_TRUE(second.Export());

        const auto model = ReadSaved(second.output);
        const auto wood =
            std::ranges::find_if(model->materials, [](const auto& m) { return m->name.ends_with("wood"); });
        ASSERT_NE(wood, model->materials.end());
        EXPECT_EQ((*wood)->name, name);
        const std::vector<std::string> named = NamedImages(**wood);
        EXPECT_GT(named.size(), 1u);
        for (const fs::path image : named) {
            // A bare file name counts as lying beside the model. Any other path has to point into
            // the output folder and not back to the folder of the source image.
            EXPECT_EQ(image.has_parent_path() ? image.parent_path() : second.outputFolder.Path(),
                      second.outputFolder.Path())
                << image;
        }
        EXPECT_TRUE(fs::is_regular_file(second.outputFolder / "wood.png"));

        // The render data that an overwrite writes replaces that of the former name.
        if (!overwrite) continue;
        size_t entries = 0;
        for (const skp::Dictionary& dictionary : (*wood)->dictionaries) {
            entries += dictionary.entries.size();
            if (dictionary.name != "VRayPlugins") continue;
            EXPECT_FALSE(dictionary.entries.empty());
            for (const auto& [key, value] : dictionary.entries) {
                // Keys of the V-Ray data start with the material's name, so one left from
                // "made_wood" would show here.
                EXPECT_TRUE(key.starts_with("/" + std::string(name))) << key;
            }
        }
        if (overwrittenEntries) {
            // The second overwrite finds data that the first one wrote. If it added to them
            // instead of replacing them, the number of entries would grow.
            EXPECT_EQ(entries, *overwrittenEntries);
        }
        overwrittenEntries = entries;
    }
}

/// `text` with each of the keys in place of `@` and its name.
std::string Filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [key, value] : values) {
        // The search goes on behind the inserted value, so an "@" within a path isn't replaced
        // again. A key may not be the beginning of a later one, as "@a" would also match the start
        // of "@after".
        for (size_t at = text.find("@" + key); at != std::string::npos; at = text.find("@" + key, at + value.size())) {
            text.replace(at, key.size() + 1, value);
        }
    }
    return text;
}

TEST(SkpInput, RenderDataNameTheCopyOfEachMapByItsOwnPathAndNothingThatIsNotThere) {
    // @a is the texture, @b a namesake in another folder, @relative that one named from the model's folder, and @kept a
    // text that names no file.
    const struct {
        const char* dictionary;
        std::vector<std::string> texts;
    } cases[] = {
        {"VRayPlugins",
         {R"({"name":"/Wood/a","params":{"file":"@a"}})", R"({"name":"/Wood/b","params":{"file" : "@b"}})",
          R"({"name":"/Wood/c","params":{"file":"@gone","color_space":0}})", R"({"params":{"file":"@gone"}})"}},
        {"VRayVRMat",
         {R"(<vismat><Asset type="bitmap"><plugin><vrayplugin><parameters><parameter name="file" type="string">)"
          R"(<value>@relative</value></parameter><parameter name="file"><value>@gone</value></parameter>)"
          R"(<parameter name="gamma"><value>@kept</value></parameter></parameters></vrayplugin></plugin></Asset></vismat>)"}},
        {"TH4SU_Settings",
         {R"(<Object><Parameter Name="Filename" Type="File" Value="@a"/><Parameter Name="Filename" Type="File" )"
          R"(Value="@b"/><Parameter Name="Filename" Type="File" Value="@gone"/></Object>)",
          R"(<Parameter Name="Filename" Type="File" Value=""/><Parameter Name="Name" Type="String" Value="@kept"/>)"}},
        {"Enscape.Material",
         {R"(<SketchupMaterial><DiffuseTexture><Filepath>@a</Filepath></DiffuseTexture><BumpTexture>)"
          R"(<Filepath>@relative</Filepath></BumpTexture><MaskTexture><Filepath>@gone</Filepath></MaskTexture>)"
          R"(<RoughnessTexture><Filepath>@gone</Filepath></RoughnessTexture></SketchupMaterial>)"}},
    };
    for (const auto& [dictionaryName, texts] : cases) {
        // Giving the bump map makes the material an edited one and names image b a second time.
        // The results below have to be the same either way.
        for (const bool bumpGiven : {false, true}) {
            SCOPED_TRACE(testing::Message() << dictionaryName << (bumpGiven ? ", the bump map given" : ""));
            Conversion conversion;
            // Two images of one name but of different sizes, which makes their bytes tell them
            // apart. The third path is never written.
            const fs::path a = WriteImage(conversion.folder / "a/wood.png"),
                           b = WriteImage(conversion.folder / "b/wood.png", 16, 2),
                           gone = conversion.folder / "c/gone.png";
            const std::vector<std::pair<std::string, std::string>> written{{"a", a.string()},
                                                                           {"b", b.string()},
                                                                           {"relative", "b/wood.png"},
                                                                           {"gone", gone.string()},
                                                                           {"kept", gone.string()}};
            Drawing drawing;
            const SUMaterialRef wood = AddMaterial(drawing.model, "Wood", a);
            AddTriangle(drawing.root, 0, wood);
            SUAttributeDictionaryRef dictionary;
            // The API adds the dictionary if the material has none of that name.
            Ok(SUEntityGetAttributeDictionary(SUMaterialToEntity(wood), dictionaryName, &dictionary));
            for (size_t i = 0; i < texts.size(); ++i) {
                Ok(SUdictSetStringValue(dictionary, "text" + std::to_string(i), Filled(texts[i], written)));
            }
            ASSERT_TRUE(conversion.Load(drawing.Save(conversion.folder / "in.skp")));
            if (bumpGiven) {
                std::vector<Material> materials = conversion.GetImport().GetMaterials();
                materials.at(0).maps[MapType::bump] = b;
                conversion.GetImport().SetMaterials(materials);
            }
            ASSERT_TRUE(conversion.Export());

            // Which of the two gets the number is the plan's to say.
            const fs::path out = conversion.outputFolder.Path();
            // Just two images, although b may be named by its full path, by a relative one and as
            // the bump map: each source file is copied once.
            EXPECT_THAT(ListFolder(out), testing::UnorderedElementsAre("out.skp", "wood.png", "wood_2.png"));
            const bool aFirst = ReadFile(out / "wood.png") == ReadFile(a);
            const fs::path aCopy = out / (aFirst ? "wood.png" : "wood_2.png"),
                           bCopy = out / (aFirst ? "wood_2.png" : "wood.png");
            EXPECT_EQ(ReadFile(aCopy), ReadFile(a));
            EXPECT_EQ(ReadFile(bCopy), ReadFile(b));
            // What each placeholder has to become: both ways of naming b lead to its one copy, a
            // missing file leaves an empty value, and the text that isn't a file reference stays
            // as it was, though it reads like the missing path.
            const std::vector<std::pair<std::string, std::string>> copies{{"a", aCopy.string()},
                                                                          {"b", bCopy.string()},
                                                                          {"relative", bCopy.string()},
                                                                          {"gone", ""},
                                                                          {"kept", gone.string()}};
            const auto model = ReadSaved(conversion.output);
            const auto material =
                std::ranges::find_if(model->materials, [](const auto& m) { return m->name.ends_with("Wood"); });
            ASSERT_NE(material, model->materials.end());
            const auto saved =
                std::ranges::find((*material)->dictionaries, std::string_view(dictionaryName), &skp::Dictionary::name);
            ASSERT_NE(saved, (*material)->dictionaries.end());
            // No entry was added or dropped, and the loop below relies on their order as well.
            ASSERT_EQ(saved->entries.size(), texts.size());
            for (size_t i = 0; i < texts.size(); ++i) {
                const auto* text = std::get_if<std::string>(&saved->entries[i].second.data);
                ASSERT_NE(text, nullptr);
                // The whole text is compared, so everything around the paths, down to the spaces
                // in `"file" : `, has to come through unchanged.
                EXPECT_EQ(*text, Filled(texts[i], copies));
            }
            // One warning for the missing file, even in the cases that name it twice.
            ASSERT_THAT(conversion.Warnings(), ElementsAre(57));
            EXPECT_EQ(conversion.session.errors.warnings.front().details, gone.string());
        }
    }
}

TEST(SkpInput, AMaterialThatTakesAVrmatFileKeepsNoneOfItsPlugins) {
    const std::string vrmat =
        R"(<vismat><Asset type="material" url="/wood"><plugin><vrayplugin name="wood" type="material">)"
        R"(<parameters/></vrayplugin></plugin></Asset></vismat>)";
    const auto dictionaryNames = [](const fs::path& file) {
        const auto model = ReadSaved(file);
        const auto wood =
            std::ranges::find_if(model->materials, [](const auto& m) { return m->name.ends_with("wood"); });
        std::vector<std::string> names;
        // If no such material is found, the list is empty, and the checks on it fail instead of
        // reading past the end.
        if (wood != model->materials.end()) {
            for (const skp::Dictionary& dictionary : (*wood)->dictionaries) names.push_back(dictionary.name);
        }
        return names;
    };
    const std::string obj = "mtllib in.mtl\nusemtl wood\n" + BoxObj();
    // `fresh` has the .vrmat file from the start and sets the standard, `plugins` is made without
    // one, and `vrmatAdded` gets the file only after loading the output of `plugins`.
    Conversion fresh, plugins, vrmatAdded;
    WriteFile(fresh.folder / "in.mtl", "newmtl wood\n");
    WriteFile(fresh.folder / "wood.vrmat", vrmat);
    ASSERT_TRUE(fresh.Load("in.obj", obj) && fresh.Export());
    const std::vector<std::string> expected = dictionaryNames(fresh.output);
    // Confirms that the .vrmat file named after the material was found, as the comparison at the
    // end would otherwise prove nothing.
    ASSERT_THAT(expected, testing::Contains("VRayVRMat"));

    WriteFile(plugins.folder / "in.mtl", "newmtl wood\n");
    ASSERT_TRUE(plugins.Load("in.obj", obj) && plugins.Export());
    // The plugins have to be there first for their removal to mean anything.
    ASSERT_THAT(dictionaryNames(plugins.output), testing::IsSupersetOf({"VRayInfo", "VRayPlugins"}));

    ASSERT_TRUE(vrmatAdded.Load(plugins.output));
    std::vector<Material> materials = vrmatAdded.GetImport().GetMaterials();
    for (Material& material : materials) material.vrmatPath = WriteFile(vrmatAdded.folder / "wood.vrmat", vrmat);
    vrmatAdded.GetImport().SetMaterials(materials);
    // Without this the export wouldn't rewrite the materials that it read from the .skp file.
    vrmatAdded.session.modifiers.overwriteSkpMaterials = true;
    ASSERT_TRUE(vrmatAdded.Export());
    // The list has to be the same as for a fresh export, in whatever order, so a dictionary left
    // over from the plugins counts as one too many.
    EXPECT_THAT(dictionaryNames(vrmatAdded.output), testing::UnorderedElementsAreArray(expected));
}

TEST(SkpInput, ExportsOntoTheInputAllStartFromWhatWasLoadedAndAFailedOneLeavesItWhole) {
    Drawing drawing;
    AddTriangle(drawing.root, 0);
    Conversion conversion;
    // The drawing is saved where the exports go, so each export replaces the file that was loaded.
    ASSERT_TRUE(conversion.Load(drawing.Save(conversion.output)));

    conversion.session.modifiers.scale = 2;
    EXPECT_NEAR(conversion.ExportAndMeasure().area, 200, 1e-6);
    // The triangle of 50 becomes 50 * 2 * 2 = 200 both times. An export that started from the file
    // as last written would give 800.
    EXPECT_NEAR(conversion.ExportAndMeasure().area, 200, 1e-6);

    const std::string bytes = ReadFile(conversion.output);
    {
        // Room for half of the file, so the export fails while writing and not before. The inner
        // scope gives the room back before the files are looked at.
        const FullDisk disk(bytes.size() / 2);
        EXPECT_FALSE(conversion.Export());
    }
    EXPECT_THAT(conversion.Errors(), ElementsAre(70));
    EXPECT_EQ(ReadFile(conversion.output), bytes);
    // Nothing half written may remain beside the old file.
    EXPECT_THAT(ListFolder(conversion.outputFolder.Path()), ElementsAre("out.skp"));
}

TEST(SkpInput, WrittenBackOurOwnMaterialsKeepHowTheyAreColorized) {
    // Real files give plain colours a way too, so they keep theirs.
    const struct {
        const char* name;
        bool textured;
        SUMaterialColorizeType colorize;
    } cases[] = {{"shifted", true, SUMaterialColorizeType_Shift},
                 {"tinted", true, SUMaterialColorizeType_Tint},
                 {"plain but tinted", false, SUMaterialColorizeType_Tint}};
    Drawing drawing;
    const fs::path image = WriteImage(drawing.folder / "wood.png");
    Colorizing expected;
    for (const auto& [name, textured, colorize] : cases) {
        const SUMaterialRef material = AddMaterial(drawing.model, name, textured ? image : fs::path());
        // Only a textured material can be of the colorized type, and the plain one gets just the
        // way of colorizing.
        if (textured) Ok(SUMaterialSetType(material, SUMaterialType_ColorizedTexture));
        Ok(SUMaterialSetColorizeType(material, colorize));
        // The number of materials so far serves as the height, 0, 1 and 2, so the triangles don't
        // touch and each material is in use.
        AddTriangle(drawing.root, double(expected.size()), material);
        expected.emplace_back(name, colorize);
    }
    EXPECT_EQ(ColorizingWrittenBack(drawing.Save(drawing.folder / "own.skp")), expected);
}

TEST(SkpInput, WrittenBackSamplesKeepHowTheirMaterialsAreColorized) {
    SKIP_WITHOUT_SAMPLES();
    const Colorizing materials = ColorizingIn(Sample("v15-materials.skp"));
    // Makes sure that the sample has both ways of colorizing. If all its materials were alike, a
    // writer that gave each the same one could pass the comparison.
    EXPECT_THAT(materials,
                testing::IsSupersetOf({Colorizing::value_type{"TexturedShifted", SUMaterialColorizeType_Shift},
                                       Colorizing::value_type{"TexturedTinted", SUMaterialColorizeType_Tint}}));
    EXPECT_EQ(ColorizingWrittenBack(Sample("v15-materials.skp")), materials);
    for (const char* name : {"v07-nested-groups.skp", "v17-chapel.skp"}) {
        EXPECT_EQ(ColorizingWrittenBack(Sample(name)), ColorizingIn(Sample(name))) << name;
    }
}
