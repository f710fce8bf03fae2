/*
 * Checks the helpers for node trees, placement and meshes on small scenes built by hand. The
 * functions at the top build meshes and measure triangles, so that most splits are judged by area,
 * winding and coverage and not by one particular choice of triangles. Polygon outlines stay in two
 * dimensions with exact coordinates: a placement carries them into space, TriangleIndices splits
 * them there, and SeparateFaces leads each triangle back to corners of its outline. There areas
 * can be compared without rounding, whatever the placement did to the points.
 */
#include <numbers>
#include <numeric>

#include "VelmoraCore/util/AssimpLog.h"
#include "VelmoraCore/util/Meshes.h"
#include "VelmoraCore/util/Transforms.h"
#include "VelmoraCore/util/Traverse.h"
#include "tests/support/Support.h"

using namespace Velmora;

namespace {

// The arrays come from new[] because the destructor of aiMesh deletes them. Normals and primitive
// types keep their defaults until a test sets them.
std::unique_ptr<aiMesh> MakeMesh(const std::vector<aiVector3D>& points,
                                 const std::vector<std::vector<unsigned>>& faces) {
    auto mesh = std::make_unique<aiMesh>();
    mesh->mNumVertices = static_cast<unsigned>(points.size());
    std::ranges::copy(points, mesh->mVertices = new aiVector3D[points.size()]);
    mesh->mFaces = new aiFace[faces.size()];
    for (const auto& face : faces) SetIndices(mesh->mFaces[mesh->mNumFaces++], face);
    return mesh;
}

// The parent owns the child from here on, so the returned reference lasts as long as the tree. The
// offset is relative to the parent.
aiNode& AddChild(aiNode& parent, const char* name, const aiVector3D& offset = {}) {
    auto* child = new aiNode(name);
    aiMatrix4x4::Translation(offset, child->mTransformation);
    parent.addChildren(1, &child);
    return *child;
}

/// Of triangles in the plane z = 0, and not a number when one faces down.
double UpwardArea(const aiMesh& mesh, std::span<const unsigned> indices) {
    double sum = 0;
    for (size_t i = 0; i < indices.size(); i += 3) {
        const auto corner = [&](size_t k) { return math::double3::From(mesh.mVertices[indices[i + k]]); };
        const double area = (corner(1) - corner(0)).Cross(corner(2) - corner(0)).z / 2;
        // NAN survives every later addition and equals no number, so one triangle facing down
        // spoils the whole comparison.
        sum += area >= 0 ? area : NAN;
    }
    return sum;
}

using Outline = std::vector<math::double2>;

// The shoelace formula, positive for corners in counterclockwise order: (0, 0), (4, 0), (0, 3)
// gives 4 * 3 / 2 = 6, and the reverse order gives -6.
double Area(const Outline& loop) {
    double area = 0;
    for (size_t i = 0; i < loop.size(); ++i) area += loop[i].Cross(loop[(i + 1) % loop.size()]) / 2;
    return area;
}

/// By the even-odd rule.
bool Contains(const Outline& loop, const math::double2& p) {
    bool inside = false;
    for (size_t i = 0; i < loop.size(); ++i) {
        const math::double2 a = loop[i], b = loop[(i + 1) % loop.size()];
        // Counts the edges crossed on the way to the right of p. An end at the height of p counts
        // as below it, so an outline passing through a corner there is crossed once, and a level
        // edge is skipped before its division by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
    }
    return inside;
}

using Placement = aiVector3D (*)(const math::double2&);

/// Exact for whole numbers, so that corners in line stay so.
aiVector3D Askew(const math::double2& p) {
    // The two directions are perpendicular and both of length 3, so shapes only grow and turn. The
    // corner (1, 1) lands on (70, -47, 33).
    return aiVector3D(2, 1, 2) * static_cast<float>(p.x) + aiVector3D(-2, 2, 1) * static_cast<float>(p.y) +
           aiVector3D(70, -50, 30);
}

/// Small and rounded, as drawn in real files.
aiVector3D Turned(const math::double2& p) {
    // The directions are perpendicular and of length 1, up to rounding. Their fractions and the
    // factor 0.1 have no exact binary form, so corners in line may end up slightly off it.
    return (aiVector3D(0.36f, 0.48f, 0.8f) * static_cast<float>(p.x) +
            aiVector3D(-0.8f, 0.6f, 0) * static_cast<float>(p.y)) *
               0.1f +
           aiVector3D(-3, 5, 1);
}

/// A mesh with a face for each list of points, in this order, each on vertices of its own.
struct SeparateFaces {
    // Vertices are numbered on through all faces. After a first face of three corners the next one
    // starts at vertex 3, and cornerOfVertex[3] is face 1, corner 0.
    explicit SeparateFaces(const std::vector<std::vector<aiVector3D>>& faces) {
        std::vector<aiVector3D> points;
        std::vector<std::vector<unsigned>> loops(faces.size());
        for (size_t face = 0; face < faces.size(); ++face) {
            for (size_t corner = 0; corner < faces[face].size(); ++corner) {
                loops[face].push_back(static_cast<unsigned>(points.size()));
                points.push_back(faces[face][corner]);
                cornerOfVertex.emplace_back(face, corner);
            }
        }
        mesh = MakeMesh(points, loops);
    }

    /// The triangles of each face in terms of its corners. Throws for a triangle that joins faces or follows one of a
    /// later face.
    std::vector<std::vector<std::array<size_t, 3>>> TrianglesOfFaces(std::span<const uint32_t> indices) const {
        std::vector<std::vector<std::array<size_t, 3>>> triangles(mesh->mNumFaces);
        size_t last = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const auto [face, a] = cornerOfVertex.at(indices[i]);
            const auto [faceOfB, b] = cornerOfVertex.at(indices[i + 1]);
            const auto [faceOfC, c] = cornerOfVertex.at(indices[i + 2]);
            if (faceOfB != face || faceOfC != face) throw std::logic_error("a triangle joins faces");
            if (face < last) throw std::logic_error("a triangle comes after those of a later face");
            triangles[last = face].push_back({a, b, c});
        }
        return triangles;
    }

    std::unique_ptr<aiMesh> mesh;
    std::vector<std::pair<size_t, size_t>> cornerOfVertex;
};

}  // namespace

TEST(Traverse, VisitsParentsFirstAndHandsTheirResultToEveryChild) {
    aiNode root("r");
    aiNode& a = AddChild(root, "a");
    AddChild(a, "1");
    AddChild(a, "2");
    AddChild(root, "b");

    std::vector<std::string> paths;
    // The lambda returns its string by value, as a deduced return type drops the reference, so
    // children get a valid prefix even when paths has grown.
    Traverse(
        root, [&](aiNode& node, const std::string& above) { return paths.emplace_back(above + node.mName.C_Str()); },
        std::string());
    EXPECT_THAT(paths, testing::ElementsAre("r", "ra", "ra1", "ra2", "rb"));
}

TEST(Transforms, EveryUpAxisEndsAtPlusZInInches) {
    Modifiers modifiers = Modifiers::GetDefault();
    modifiers.scale = 2;
    modifiers.sourceUnit = Unit::Meter;
    const std::pair<Axis, aiVector3D> axes[] = {{Axis::X, {1, 0, 0}},   {Axis::Y, {0, 1, 0}},   {Axis::Z, {0, 0, 1}},
                                                {Axis::NX, {-1, 0, 0}}, {Axis::NY, {0, -1, 0}}, {Axis::NZ, {0, 0, -1}}};
    for (const auto& [axis, direction] : axes) {
        modifiers.up = axis;
        const aiMatrix4x4 matrix = Utils::RotationScaleFromModifiers(modifiers);
        // 2 times the 39.3701 inches of a metre gives 78.7402. A mirrored matrix could pass this
        // too, hence the determinant.
        EXPECT_TRUE((matrix * direction).Equal({0, 0, 78.7402f}, 1e-3f)) << AxisToName(axis);
        EXPECT_GT(matrix.Determinant(), 0) << "mirrored";
    }
}

TEST(Transforms, TheOriginIsChosenOnTheBoxOfThePlacedFaces) {
    aiScene scene;
    scene.mRootNode = new aiNode;
    // No face uses the fourth vertex, so the box must not reach out to it.
    scene.mMeshes = new aiMesh* [1] {
        MakeMesh({{0, 0, 0}, {6, 0, 0}, {0, 6, 6}, {99, 99, 99}}, {{0, 1, 2}}).release()
    };
    scene.mNumMeshes = 1;
    Modifiers modifiers = Modifiers::GetDefault();
    modifiers.scale = 2;
    const auto shiftFor = [&](ModelOrigin origin) {
        modifiers.origin = origin;
        return Utils::PlacementFromModifiers(modifiers, [&] { return Utils::BoundingBoxFromAiScene(scene); }) *
               aiVector3D();
    };
    EXPECT_EQ(shiftFor(ModelOrigin::Center), aiVector3D()) << "nothing is placed yet";

    // The offsets of both nodes add up to (-1, -2, 3), so the box runs from there to (5, 4, 9),
    // and after scaling by 2 from (-2, -4, 6) to (10, 8, 18). Its middle is (4, 2, 12), and the
    // shifts below are the negatives, with 6 or 18 as the height for the bottom or the top.
    aiNode& node = AddChild(AddChild(*scene.mRootNode, "outer", {-1, -2, 0}), "inner", {0, 0, 3});
    node.mMeshes = new unsigned[1]{0};
    node.mNumMeshes = 1;
    EXPECT_EQ(shiftFor(ModelOrigin::Default), aiVector3D());
    EXPECT_EQ(shiftFor(ModelOrigin::BottomCenter), aiVector3D(-4, -2, -6));
    EXPECT_EQ(shiftFor(ModelOrigin::Center), aiVector3D(-4, -2, -12));
    EXPECT_EQ(shiftFor(ModelOrigin::TopCenter), aiVector3D(-4, -2, -18));
}

TEST(Meshes, AFaceIsSplitInTermsOfItsOwnIndices) {
    // Vertex 0 is unused, so positions within the face differ from vertex numbers. The dart is a
    // triangle of 200 less a notch of 50; cutting it across the notch would give a triangle that
    // faces down.
    const auto mesh = MakeMesh({{9, 9, 9}, {10, 20, 0}, {20, 0, 0}, {10, 5, 0}, {0, 0, 0}}, {{4, 3, 2, 1}});
    std::vector<unsigned> dart;
    for (const aiFace& triangle : Utils::triangulateAiFace(mesh.get(), mesh->mFaces[0])) {
        std::ranges::copy(IndicesOf(triangle), std::back_inserter(dart));
    }
    EXPECT_EQ(UpwardArea(*mesh, dart), 150);

    // Sides of 1e-5 make cross products of 1e-10, which a coarse fixed tolerance would take for
    // zero. The result names the given indices, not places in the list.
    const std::vector<Vertex> square{{0, 1e-5, 0}, {1e-5, 1e-5, 0}, {1e-5, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(Utils::triangulateFace(square, {3, 2, 1, 0}), (std::vector<std::array<size_t, 3>>{{3, 2, 1}, {3, 1, 0}}));
    EXPECT_THROW(Utils::triangulateFace(square, {0, 1, 2, 4}), std::out_of_range);
}

TEST(Meshes, TriangleIndicesCoverPolygonsOfAnySizeWithoutAWordInTheLog) {
    AssimpLog::Attach();
    const Testing::LogCapture log;
    for (const unsigned corners : {4u, 10u, 1000u}) {
        std::vector<aiVector3D> star;
        const double step = 2 * std::numbers::pi / corners;
        for (unsigned i = 0; i < corners; ++i)
            star.push_back(aiVector3D(std::cos(i * step), std::sin(i * step), 0) * (i % 2 ? 1.f : 2.f));
        std::vector<unsigned> outline(corners);
        std::iota(outline.begin(), outline.end(), 0);
        const auto mesh = MakeMesh(star, {outline});
        // The flag claims triangles although the face has more corners, so the split has to go by
        // the face itself.
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;

        // Each step spans a triangle from the centre with sides 2 and 1, whose area is sin(step):
        // four corners give 4 * 1 = 4.
        EXPECT_NEAR(UpwardArea(*mesh, Utils::TriangleIndices(*mesh)), corners * std::sin(step), 1e-4) << corners;
    }
    EXPECT_EQ(log.Text(), "");
}

TEST(Meshes, TriangleIndicesCoverFlatPolygonsExactlyAndSplitAnyOther) {
    std::vector<std::pair<std::string, Outline>> polygons{
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}},
        {"square", {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
        {"dart", {{0, 0}, {10, 5}, {20, 0}, {10, 20}}},
        {"narrow dart", {{2, 1}, {5, 2}, {4, 2}, {5, 3}}},
        {"corners in line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}}},
        {"straight first corner", {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"repeated corner", {{0, 0}, {3, 0}, {3, 0}, {3, 3}, {0, 3}}},
        {"notch and corners in line", {{3, 4}, {2, 4}, {1, 4}, {1, 1}, {3, 3}, {2, 1}, {4, 2}}},
        {"corner on a diagonal", {{2, 2}, {2, 3}, {3, 3}, {3, 1}, {2, 0}, {0, 0}, {0, 2}, {1, 1}}},
        {"zigzag", {{1, 0}, {2, 0}, {2, 1}, {1, 3}, {0, 1}, {1, 2}, {0, 0}}},
        {"L with corners in line", {{0, 0}, {2, 0}, {4, 0}, {4, 1}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 2}, {0, 1}}},
        {"U", {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}},
    };
    // The size is taken first because the loop itself appends.
    for (size_t i = 0, count = polygons.size(); i < count; ++i) {
        const auto& [name, outline] = polygons[i];
        // Both arguments are complete copies before the vector can move its elements; name and
        // outline must not be used after that.
        polygons.emplace_back(name + ", reversed", Outline(outline.rbegin(), outline.rend()));
    }
    // These cross themselves, are bent or enclose nothing, so there is no exact area to compare
    // with; they only have to give some triangle.
    const std::pair<const char*, std::vector<aiVector3D>> others[] = {
        {"bow tie", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}},
        {"pentagram", {{0, 3, 0}, {2, -3, 0}, {-3, 1, 0}, {3, 1, 0}, {-2, -3, 0}}},
        {"bent square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.3f}, {0, 1, 0}}},
        {"bent, with corners in line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0.5f}, {1, 1, 0}, {0, 1, 0}}},
        {"crown", {{2, 0, 0}, {1, 1, 1}, {0, 2, 0}, {-1, 1, 1}, {-2, 0, 0}, {-1, -1, 1}, {0, -2, 0}, {1, -1, 1}}},
        {"all in line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
        {"one point", std::vector<aiVector3D>(5, {1, 1, 1})},
    };

    for (const auto& [where, place] : {std::pair<const char*, Placement>{"askew", Askew}, {"turned", Turned}}) {
        std::vector<std::vector<aiVector3D>> placed;
        for (const auto& [name, outline] : polygons) {
            std::ranges::transform(outline, std::back_inserter(placed.emplace_back()), place);
        }
        for (const auto& [name, corners] : others) placed.push_back(corners);
        const SeparateFaces faces(placed);
        const auto triangles = faces.TrianglesOfFaces(Utils::TriangleIndices(*faces.mesh));

        for (size_t face = 0; face < polygons.size(); ++face) {
            const auto& [name, outline] = polygons[face];
            SCOPED_TRACE(name + ", " + where);
            std::vector<Outline> shapes;
            for (const auto& [a, b, c] : triangles[face]) shapes.push_back({outline[a], outline[b], outline[c]});

            const double winding = Area(outline) > 0 ? 1 : -1;
            double area = 0;
            for (const Outline& shape : shapes) {
                // Zero is allowed, as corners that repeat or lie in line can give a triangle
                // without area.
                EXPECT_GE(winding * Area(shape), 0) << "a triangle faces the other way";
                area += winding * Area(shape);
            }
            // Exact equality works because the coordinates are small whole numbers, whose products
            // and halves a double holds exactly. An overlap could still make up for a gap, which
            // the points below look for.
            EXPECT_EQ(area, std::abs(Area(outline)));

            // Points off the lines of whole numbers, on which many corners and edges lie: each is to be covered once
            // inside and never outside.
            const auto [left, right] = std::ranges::minmax(outline, {}, &math::double2::x);
            const auto [bottom, top] = std::ranges::minmax(outline, {}, &math::double2::y);
            size_t miscovered = 0;
            // The grid starts half a unit outside the outline, so a triangle that sticks out is
            // noticed as well.
            for (double x = left.x - 0.5; x < right.x + 0.5; x += (right.x - left.x) / 37) {
                for (double y = bottom.y - 0.5; y < top.y + 0.5; y += (top.y - bottom.y) / 41) {
                    const auto covers = [&](const Outline& shape) { return Contains(shape, {x, y}); };
                    if (std::ranges::count_if(shapes, covers) != Contains(outline, {x, y})) ++miscovered;
                }
            }
            EXPECT_EQ(miscovered, 0u) << "points covered wrongly";
        }
        for (size_t other = 0; other < std::size(others); ++other) {
            EXPECT_THAT(triangles[polygons.size() + other], testing::Not(testing::IsEmpty())) << others[other].first;
        }
    }
}

TEST(Meshes, NewNormalsKeepASharpEdgeBetweenFacesThatShareVertices) {
    // The first face looks along +z and the second along -x, so they meet at 90 degrees on the
    // edge from vertex 0 to 1.
    const auto roof = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 2, 1}, {0, 1, 3}});
    // The texture coordinates repeat the positions, so a corner can still be recognised if the
    // copy numbers its vertices anew.
    std::copy_n(roof->mVertices, 4, roof->mTextureCoords[0] = new aiVector3D[4]);
    const auto normalAtRidge = [&](float angle) {
        aiMesh copy;
        Utils::CopyMeshWithNewNormals(*roof, copy, angle);
        EXPECT_EQ(copy.mTextureCoords[0][copy.mFaces[1].mIndices[2]], roof->mVertices[3]);
        return copy.mNormals[copy.mFaces[0].mIndices[0]];
    };
    // 90 degrees is above the limit of 30, so the ridge keeps the normal of its own face; with a
    // limit of 100 the two are averaged.
    EXPECT_TRUE(normalAtRidge(30).Equal({0, 0, 1}, 1e-5f));
    EXPECT_TRUE(normalAtRidge(100).Equal(aiVector3D(-1, 0, 1).Normalize(), 1e-5f));
}

TEST(Meshes, CopiesOutliveTheirSources) {
    auto mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    mesh->mNormals = new aiVector3D[3]{{}, {}, {0, 0, 1}};
    mesh->mMaterialIndex = 4;
    auto scene = std::make_unique<aiScene>();
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    scene->mNumMaterials = 1;
    const aiString oak("oak");
    scene->mMaterials[0]->AddProperty(&oak, AI_MATKEY_NAME);

    aiMesh meshCopy;
    aiScene sceneCopy;
    Utils::CopyMesh(*mesh, meshCopy);
    Utils::CopySceneMaterials(*scene, sceneCopy);
    // With the sources gone, an array that is still shared would be read after its release.
    mesh.reset();
    scene.reset();

    EXPECT_EQ(UpwardArea(meshCopy, IndicesOf(meshCopy.mFaces[0])), 0.5);
    EXPECT_EQ(meshCopy.mNormals[2].z, 1);
    EXPECT_EQ(meshCopy.mTextureCoords[0], nullptr);
    EXPECT_EQ(meshCopy.mMaterialIndex, 4u);
    EXPECT_EQ(sceneCopy.mMaterials[0]->GetName(), oak);
}
