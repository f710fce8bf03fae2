/*
 * Checks that texture coordinates given at the corners of a face come back at the same points
 * after a file, a split, a new texture or a transformation. Faces are filled with uvs for the
 * front and partly for the back; UvAt or MeshOf then reads them, and ExpectUvs compares them
 * corner by corner. Coordinates that cannot be used must lead to a defined fallback, down to the
 * default placement by the size of the texture. Faces are matched to their input by index, so
 * their order has to survive filling and reloading.
 */
#include <cmath>
#include <numbers>

#include "platform/sketchup/api/Handles.h"
#include "tests/platform/sketchup/api/ApiFixture.h"

namespace Testing::Api {
namespace {

using TextureCoordinatesTest = ModelFixture;
using Uvs = std::vector<double2>;

// These corners form no parallelogram, so all four together need a perspective mapping, while the
// first three alone need just an affine one.
const Uvs askewUvs{{0.1, 0.2}, {2.3, -0.4}, {1.9, 1.7}, {-0.6, 1.1}};

/// A quadrilateral that is no parallelogram, looking along `normal`.
Points QuadFacing(const double3& normal, const double3& origin) {
    // The normal must not be parallel to the fixed vector, or the cross product would vanish. As
    // x, y and the normal are right-handed, the corners run counterclockwise seen from the side
    // the normal points to.
    const double3 x = normal.Cross({0.3, 0.9, 0.2}).Normalized();
    const double3 y = normal.Normalized().Cross(x);
    return {origin, origin + x * 7, origin + x * 6 + y * 5, origin + y * 3};
}

// Goes by the number of uvs, so `points` may be longer, and its remaining corners go unchecked.
void ExpectUvs(SUFaceRef face, const Points& points, const Uvs& uvs, bool back = false) {
    for (size_t k = 0; k < uvs.size(); ++k)
        EXPECT_THAT(UvAt(face, points[k], back), IsNear(uvs[k], 1e-4)) << "corner " << k;
}

TEST_F(TextureCoordinatesTest, ComeBackFromASavedFileWhicheverWayTheFaceLooks) {
    // The last three normals lean from the vertical by 0.0009, 0.0011 and √2 * 0.0006 ≈ 0.00085,
    // on either side of a thousandth, where a choice of axes that depends on the slant could
    // switch.
    const Points normals{{0, 0, 1},   {0, 0, -1},   {1, 0, 0},     {0, -1, 0},      {1, 2, 3},
                         {-3, 1, -2}, {9e-4, 0, 1}, {0, 11e-4, 1}, {6e-4, 6e-4, -1}};
    std::vector<FaceSpec> given;
    for (const double2& tile : {double2{10, 10}, {0.02, 700}}) {
        const SUMaterialRef material = AddTexturedMaterial(tile);
        for (const double3& normal : normals) {
            for (const size_t corners : {3, 4}) {
                // The factor puts each face over 400 away from the one before, so none of them
                // touch. The back uvs turn the opposite way to the front ones.
                FaceSpec face{QuadFacing(normal, double3{90, -400, 55} * given.size()),
                              {},
                              material,
                              askewUvs,
                              {{5, 5}, {4, 5}, {4, 7}, {5, 6}}};
                face.outline.resize(corners);
                face.uvs.resize(corners);
                face.backUvs.resize(corners);
                given.push_back(face);
            }
        }
    }
    Fill(root, given);
    Reload();

    const auto faces = Faces(root);
    ASSERT_EQ(faces.size(), given.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        const Mesh mesh = MeshOf(faces[i]);
        EXPECT_EQ(mesh.points, given[i].outline);
        for (size_t k = 0; k < mesh.uvs.size(); ++k) EXPECT_THAT(mesh.uvs[k], IsNear(given[i].uvs[k], 1e-4));
        ExpectUvs(faces[i], given[i].outline, given[i].backUvs, true);
    }
}

TEST_F(TextureCoordinatesTest, FallBackToFewerCornersAndThenToTheDefaultPlacement) {
    const Points straightStart{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    // The position divided by the texture's size of 10 by 4: a corner at (2, 2) gets (0.2, 0.5).
    const Uvs byDefault{{0, 0}, {0.2, 0}, {0.2, 0.5}, {0, 0.5}};
    // Four usable corners give a perspective mapping. If the fourth does not fit, three remain and
    // the last follows as in a parallelogram: (0, 0) + (3, 3) - (3, 0) = (0, 3) where the texture
    // would fold over. Coordinates on a line still count as given; with fewer than three finite
    // ones, or all of them equal, the default applies.
    const struct {
        const char* name;
        Points outline;
        Uvs given, expected;
    } cases[] = {
        {"first three corners on a line",
         straightStart,
         {{0, 0}, {1, 1}, {2, 2}, {0, 3}},
         {{0, 0}, {1, 1}, {2, 2}, {0, 3}}},
        {"barely apart", Square(2), {{0.5, 0.5}, {0.50001, 0.5}, {0.5, 0.50001}}, Uvs(4, {0.5, 0.5})},
        {"fourth repeats the third", Square(2), {{0, 0}, {3, 0}, {3, 1}, {3, 1}}, {{0, 0}, {3, 0}, {3, 1}, {0, 1}}},
        {"fourth folds the texture over",
         Square(2),
         {{0, 0}, {3, 0}, {3, 3}, {2, 1}},
         {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
        {"first is not a number", Square(2), {{NAN, 0}, {3, 0}, {3, 1}, {0, 1}}, {{0, 0}, {3, 0}, {3, 1}, {0, 1}}},
        {"all the same", Square(2), Uvs(4, {0.5, 0.5}), byDefault},
        {"on a line, as a texture projected along the face gives them",
         Square(2),
         {{0, 0}, {1, 1}, {2, 2}},
         {{0, 0}, {1, 1}, {2, 2}, {1, 1}}},
        {"on a line at four corners",
         Square(2),
         {{1, -1}, {0, -1}, {0, -1}, {1, -1}},
         {{1, -1}, {0, -1}, {0, -1}, {1, -1}}},
        {"infinite", Square(2), {{0, 0}, {INFINITY, 0}, {1, 1}}, byDefault},
        {"too few", Square(2), {{3, 3}, {4, 4}}, byDefault},
    };
    const SUMaterialRef material = AddTexturedMaterial({10, 4});
    // Many of these outlines coincide, so a face can be told only by the order of filling.
    for (const auto& c : cases) Fill(root, {{c.outline, {}, material, c.given}});
    Reload();

    const auto faces = Faces(root);
    for (size_t i = 0; const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectUvs(faces.at(i++), c.outline, c.expected);
    }
}

// Uvs are given at the first four of 48 corners, an arc of 22.5 degrees, and rounded to four
// decimals. Errors of up to 0.00005 grow many times over on the way across the disc, and a
// perspective fitted to them would grow them further; hence the bound of 0.02 at the far side.
TEST_F(TextureCoordinatesTest, RoundingAtTheFirstCornersOfADiscIsNotTakenForPerspective) {
    const SUMaterialRef material = AddTexturedMaterial();
    const auto exact = [](const double3& point) { return double2{point.x / 2 + 0.5, point.y / 2 + 0.5}; };
    // Turns the disc by one radian each time, so that the rounding falls differently.
    for (int start = 0; start < 20; ++start) {
        FaceSpec disc{.outline = {}, .material = material};
        for (int k = 0; k < 48; ++k) {
            const double angle = start + k * std::numbers::pi / 24;
            disc.outline.push_back({std::cos(angle), std::sin(angle), 0});
            const double2 uv = exact(disc.outline.back()) * 1e4;
            if (k < 4) disc.uvs.push_back({std::round(uv.x) / 1e4, std::round(uv.y) / 1e4});
        }
        Fill(root, {disc});
        const double3 farSide = disc.outline[25];
        EXPECT_THAT(UvAt(Faces(root).back(), farSide), IsNear(exact(farSide), 0.02)) << start;
    }
}

TEST_F(TextureCoordinatesTest, AnUntexturedSideStoresNone) {
    Fill(root, {{Square(2), {}, AddMaterial("Plain"), askewUvs}});
    // Without a texture there is no size to divide by, so the position itself comes back and the
    // given uvs are gone.
    ExpectUvs(Faces(root).at(0), Square(2), {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
}

TEST_F(TextureCoordinatesTest, SurviveSplittingABentFaceAndReplacingTheTexture) {
    const Points bent{{0, 0, 0}, {4, 0, 1}, {4, 4, 0}, {0, 4, 1}};
    const SUMaterialRef material = AddTexturedMaterial({48, 24});
    Fill(root, {{bent, {}, material, askewUvs}});

    SUTextureRef other;
    EXPECT_OK(SUTextureCreateFromFile(&other, WriteImage(folder / "other.jpg").c_str(), 10, 10));
    // Uvs count repeats of the texture, so going from 48 by 24 to 10 by 10 must not change them.
    EXPECT_OK(SUMaterialSetTexture(material, other));

    ASSERT_EQ(Faces(root).size(), 2u);
    for (const SUFaceRef face : Faces(root)) {
        const Mesh mesh = MeshOf(face);
        // Finds each corner by its exact position, as the split decides which three a triangle
        // gets; an unknown point would make at() throw.
        for (size_t k = 0; k < 3; ++k)
            EXPECT_THAT(mesh.uvs[k], IsNear(askewUvs.at(std::ranges::find(bent, mesh.points[k]) - bent.begin()), 1e-4));
    }
}

TEST_F(TextureCoordinatesTest, StayInPlaceUnderAnyTransformationWhileFacesKeepFacingOutwards) {
    const Points quad = QuadFacing({1, 2, 3}, {5, 6, 7});
    // A quarter turn about x, a mirroring in x, and a skewed, uneven scaling with a determinant of
    // about -38.9. The last two mirror, so the loops must be reversed for the faces to keep
    // looking outwards.
    const SUTransformation transforms[] = {
        {{1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 3, 4, 5, 1}},
        {{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {{2, 0.5, 0, 0, 0, 39, 1, 0, 0.3, 0, -0.5, 0, 9, 9, 9, 1}},
    };
    for (const SUTransformation& transform : transforms) {
        // Placed differently on each side, placed by default, and projected.
        const SUMaterialRef material = AddTexturedMaterial({10, 4});
        EXPECT_OK(SUEntitiesClear(root));
        Fill(root, {{quad, {}, material, askewUvs, {{0, 0}, {1, 0}, {0, 1}}},
                    {Square(8), {Square(1, {2, 2, 0})}, material},
                    {QuadFacing({0, -1, 1}, {50, 0, 0}), {}, material}});
        skp::Entities& entities = skp::api::Resolve(root);
        // Sets the projection on the object itself, after filling; index 2 is the third face given
        // above. The direction has length 1, as 0.36 + 0.64 = 1.
        entities.faces[2].front.placement = entities.placements.Add({{}, double3{0.6, 0, 0.8}});

        const skp::Transform move = skp::api::TransformIn(&transform);
        struct Before {
            Points moved;
            Uvs front, back;
            double3 outwards;
        };
        std::vector<Before> before;
        for (const SUFaceRef face : Faces(root)) {
            // Under a skew the moved normal is no longer perpendicular to the moved face. Its dot
            // product with the true one, which follows the inverse transpose, is still positive,
            // so it serves to check the side.
            Before& was = before.emplace_back(Before{{}, {}, {}, move.linear * NormalOf(face)});
            for (const double3& point : MeshOf(face).points) {
                was.moved.push_back(move.Apply(point));
                was.front.push_back(UvAt(face, point));
                was.back.push_back(UvAt(face, point, true));
            }
        }

        const auto all = Listed(root);
        EXPECT_OK(SUEntitiesTransform(root, all.size(), all.data(), &transform));
        Reload();
        const auto faces = Faces(root);
        ASSERT_EQ(faces.size(), before.size());
        for (size_t i = 0; i < faces.size(); ++i) {
            SCOPED_TRACE(i);
            // In any order, since reversing a loop changes the sequence. The uvs are therefore
            // looked up at the remembered points and not by corner.
            EXPECT_THAT(MeshOf(faces[i]).points, testing::UnorderedElementsAreArray(before[i].moved));
            EXPECT_GT(MeshOf(faces[i]).AreaVector().Dot(before[i].outwards), 0);
            ExpectUvs(faces[i], before[i].moved, before[i].front);
            ExpectUvs(faces[i], before[i].moved, before[i].back, true);
        }
    }
}

}  // namespace
}  // namespace Testing::Api
