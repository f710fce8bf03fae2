/*
 * Saves models to SKP files, reads them back and compares what returns with what went in.
 * AddSquares fills a geometry, Place puts a definition into a parent, and Decorate then sets
 * materials, layers, curves and flags on faces and edges that already exist. The large round trip
 * combines all of these with attributes of many types, while the smaller tests each look at one
 * outcome of saving: the camera, a texture without an image, a colorized texture and a full disk.
 */
#include <cmath>
#include <numbers>

#include "platform/sketchup/model/GeometryInput.h"
#include "platform/sketchup/model/Pictures.h"
#include "tests/platform/sketchup/file/Fixtures.h"
#include "tests/support/SkpCheck.h"

using namespace skp;
using namespace Testing;

namespace {

/// A row of unit squares, which makes fourteen objects a square.
void AddSquares(Geometry& geometry, Index count, const double3& origin = {}) {
    GeometryInput input;
    for (Index i = 0; i < count; ++i) {
        for (const double3 corner : {double3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) {
            input.corners.push_back({Append(input.vertices, origin + corner + double3{1.0 * i, 0, 0})});
        }
        // Four corners go in per square, so a face is given as its first corner and a count:
        // square 2 starts at corner 8.
        input.faces.push_back({{4 * i, 4}});
    }
    Fill(geometry, input, 0.001);
}

// The parent is handed a shared pointer to the new instance, so callers can go on changing it
// through the returned reference for as long as the parent holds it.
Instance& Place(Entities& parent, std::shared_ptr<Definition> definition) {
    auto instance = std::make_shared<Instance>();
    instance->definition = std::move(definition);
    parent.Add(instance);
    return *instance;
}

// The integers need growing widths: -300 no longer fits into 8 bits, nor -70000 into 16. The long
// keys do the same for lengths, around 255 for one byte and up to 65535 for two.
Dictionaries EveryKindOfValue() {
    Dictionary values{"values"};
    for (const Value& value : Value::List{{},
                                          {int8_t{-3}},
                                          {int16_t{-300}},
                                          {-70000},
                                          {1.5f},
                                          {2.5},
                                          {true},
                                          {Color{1, 2, 3, 4}},
                                          {Time{99}},
                                          {std::string("é😀")},
                                          {double3{1, 2, 3}},
                                          {double3{4, 5, 6}, 17},
                                          {3.5, 12},
                                          {Value::Matrix{1, 2}},
                                          {Value::List{{1}, {Value::List{{std::string("inner")}}}}}}) {
        // The key is the number of entries so far, so the fifteen values get "0" to "14" and none
        // replaces another.
        values.Set(std::to_string(values.entries.size()), value);
    }
    // Where the length of a string takes more bytes.
    for (const size_t length : {254, 255, 65533, 65534, 65535}) values.Set(std::string(length, 'k'), {1});
    return {values, {"empty"}};
}

// Writes to fixed indices, so the geometry must already have a face, four edges and a vertex. It
// receives plain addresses of the materials and the layer, which the caller therefore has to keep
// alive.
void Decorate(Geometry& geometry, Material& front, Material& back, Layer& layer) {
    const Dictionaries note{{"note", {{"key", {1}}}}};
    // With 0.1 in the last column and 4 and 5 in the last row, the matrix is not affine, so all of
    // it has to survive the round trip.
    const Matrix3 projective{{{{2, 0, 0.1}, {0, 3, 0}, {4, 5, 1}}}};

    Face& face = geometry.faces[0];
    face.front = {geometry.materials.IndexOf(&front), geometry.placements.Add({projective})};
    face.back = {geometry.materials.IndexOf(&back), geometry.placements.Add({{}, double3{0, 1, 0}})};
    face.layer = geometry.layers.IndexOf(&layer);
    face.flags.castsShadows = false;

    // Curve 0 is an arc with attributes and is shared by edges 0 and 1; curve 1 has only default
    // values and belongs to edge 2. The indices set below depend on this order.
    geometry.curves = {{{{}, note}, true, Arc{{1, 2, 3}, {0, 0, 1}, {2, 0, 0}, 0.5, 1.5, {0, 2, 0}}}, {}};
    geometry.edges[0].curve = geometry.edges[1].curve = 0;
    geometry.edges[2].curve = 1;
    geometry.edges[0].flags.soft = geometry.edges[1].flags.smooth = geometry.edges[2].flags.hidden = true;
    geometry.edges[3].material = face.back.material;
    geometry.edges[3].layer = face.layer;
    for (auto* entities : {&geometry.faceEntities, &geometry.edgeEntities, &geometry.vertexEntities}) {
        (*entities)[0].dictionaries = note;
    }
}

TEST(SkpWriter, AModelComesBackWhole) {
    const TemporaryFolder folder;
    Model model;
    model.description = "A test";
    model.drawSilhouettes = false;
    model.dictionaries = EveryKindOfValue();
    model.properties.Set("Name", {std::string("Whole")});
    FindDictionary(model.options, "UnitsOptions")->Set("LengthUnit", {4});
    model.camera = {{1, 2, 3}, {4, 5, 7}, {0, 0, 1}, false, 45, 10};

    const auto wood = std::make_shared<Material>(), glass = std::make_shared<Material>();
    wood->texture = std::make_shared<Texture>(LoadTexture(WriteImage(folder / "wood.jpg")));
    wood->type = Material::Type::ColorizedTexture;
    glass->color = {10, 20, 30};
    glass->opacity = 0.25;
    glass->useOpacity = true;
    glass->dictionaries = {{"render", {{"ior", {1.5}}}}};
    const auto attic = model.layers.emplace_back(std::make_shared<Layer>("Attic"));
    attic->hidden = true;

    const auto group = std::make_shared<Definition>(), part = std::make_shared<Definition>();
    group->kind = Definition::Kind::Group;
    part->description = "A part";
    part->insertionPoint = {1, 2, 3};
    part->behavior = {.glues = true, .snapPlane = 2, .shadowsFaceSun = true};
    // Both definitions start with the same guid, so the model goes into preparation with a
    // duplicate.
    part->guid = group->guid = {1};
    AddSquares(part->entities, 3);
    Decorate(part->entities, *wood, *glass, *attic);
    // Follows Decorate and takes the last edge, which leaves the indices of the decorated edges 0
    // to 3 as they were.
    part->entities.EraseEdge(part->entities.edges.size() - 1);

    Place(model.root, group).flags.locked = true;
    Instance& instance = Place(group->entities, part);
    instance.name = "Turned";
    // A quarter turn about z that also doubles one axis, so rotation, uneven scale and translation
    // are all tested at once.
    instance.transform = {{{{{0, -1, 0}, {2, 0, 0}, {0, 0, 1}}}}, {7, 8, 9}};
    instance.material = glass;
    instance.layer = attic;
    // Adds an instance and erases it again at once, leaving the one inside the group as the only
    // placement of the part.
    model.root.Erase(Place(model.root, part));
    Place(model.root, MakeImageDefinition(*wood->texture));

    // Enough for wide pointers, to objects and to a class that first appears behind them.
    AddSquares(group->entities, 3000);
    // Has to come before both the writing and Describe, so that the comparison is with the model
    // as prepared. The 3000 squares alone bring 42000 objects, at fourteen each.
    model.PrepareToSave();

    WriteSkpFile(model, folder / "model.skp");
    ExpectNoSkpFaults(folder / "model.skp");
    const auto read = ReadSkpFile(folder / "model.skp");
    // With EXPECT_TRUE a failure does not print the two descriptions, which are long for a model
    // of this size.
    EXPECT_TRUE(Describe(*read) == Describe(model));
    EXPECT_EQ(read->DescribeUncarried(), "");
    // The first and the last match are at the same place only if the bytes do not occur a second
    // time. Both the material and the image definition use this texture.
    EXPECT_THAT(ReadFile(folder / "model.skp"), testing::ResultOf(
                                                    [&](const std::string& bytes) {
                                                        const std::string& image = wood->texture->bitmap->bytes;
                                                        return bytes.find(image) == bytes.rfind(image);
                                                    },
                                                    true))
        << "a shared image is stored once";
}

TEST(SkpWriter, TheCameraTakesInTheWholeModel) {
    Model model;
    const double3 origin{5000, -300, 20};
    AddSquares(model.root, 40, origin);

    const Camera camera = SavedAndRead(model)->camera.value();
    // The field of view is in degrees and spans the whole angle, so 30 degrees would give a half
    // angle of about 0.26 radians.
    const double halfAngle = camera.fieldOfView / 2 * std::numbers::pi / 180;
    double widest = 0;
    for (const double3& vertex : model.root.vertices) {
        widest = std::max(widest, (vertex - camera.eye).AngleBetween(camera.target - camera.eye));
    }
    // The upper bound keeps each vertex inside the cone of view; the lower one fails if the camera
    // stands so far off that the model fills less than half of it.
    EXPECT_LT(widest, halfAngle);
    EXPECT_GT(widest, halfAngle / 2);
    EXPECT_GT(camera.up.z, 0);
}

TEST(SkpWriter, ATextureWithoutAnImageBecomesItsColour) {
    Model model;
    const auto material = std::make_shared<Material>();
    material->texture = std::make_shared<Texture>();
    material->texture->average = {1, 2, 3};
    model.Add(*material);

    const auto read = SavedAndRead(model);
    EXPECT_EQ(read->materials.at(0)->texture, nullptr);
    EXPECT_EQ(read->materials.at(0)->type, Material::Type::Colored);
    EXPECT_EQ(read->materials.at(0)->color, (Color{1, 2, 3}));
}

// Its texture part would otherwise show the average of the image, not the colour that the material shows it in.
TEST(SkpWriter, AColorizedTextureKeepsItsColourAlsoInItsTexture) {
    const TemporaryFolder folder;
    Model model;
    const auto material = std::make_shared<Material>();
    material->texture = std::make_shared<Texture>(LoadTexture(WriteImage(folder / "image.png")));
    material->type = Material::Type::ColorizedTexture;
    material->color = Color{200, 10, 10};
    // If the two colours were equal, the last check would hold whichever of them was written.
    ASSERT_NE(material->texture->average, material->color);
    model.Add(*material);

    // Has to stay in a variable, since the reference below points into this model.
    const auto saved = SavedAndRead(model);
    const Material& read = *saved->materials.at(0);
    EXPECT_EQ(read.type, Material::Type::ColorizedTexture);
    EXPECT_EQ(read.color, material->color);
    EXPECT_EQ(read.texture->average, material->color);
}

TEST(SkpWriter, AFullDiskLeavesTheOldFile) {
    const TemporaryFolder folder;
    const fs::path path = WriteFile(folder / "model.skp", "old");
    {
        // The limit is confined to this block, so it is over before the folder is examined. An
        // empty model must already need more than it allows.
        const FullDisk disk(1000);
        EXPECT_THROW(WriteSkpFile(Model(), path), fs::filesystem_error);
    }
    EXPECT_EQ(ReadFile(path), "old");
    // Nothing else may be left in the folder, so a partly written temporary file would fail here
    // too.
    EXPECT_THAT(ListFolder(folder.Path()), testing::ElementsAre("model.skp"));
}

}  // namespace
