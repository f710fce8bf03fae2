/*
 * Checks how a material looks in SketchUp itself: which image or placeholder it gets, which
 * colour, how opaque it is, and which engine dictionaries are attached. Except in the last test,
 * `WrittenMaterial` does the writing and the result is read back through its handle with the
 * SketchUp C API. The image tests need real files on disk, because an image that cannot be read
 * changes the choice.
 */
#include "tests/VelmoraCore/materials/WrittenMaterial.h"

using namespace Testing;
using namespace Velmora;

namespace {

TEST(SketchUpMaterial, ChoosesBetweenImagePlaceholderAndColour) {
    using enum MapType;
    using enum MaterialType;
    const TemporaryFolder folder;
    // Names each image after its slot number, so the texture name reveals the choice: 3.png is the
    // emissive colour map.
    const auto image = [&](MapType slot) { return WriteImage(folder / (std::to_string(int(slot)) + ".png")); };
    // The cases set no colours, so 127 and 255 come from the defaults of `Material`. -1 lies
    // outside the range of a colour byte and marks a case whose colour is not checked.
    constexpr int diffuseRed = 127, emissiveRed = 255, noColor = -1;

    const struct {
        MaterialType type;
        std::vector<MapType> slots;
        std::string texture;
        int red;
        const char* vrmat = "";
    } cases[] = {
        {Generic, {diffuse, emissiveColor, opacity}, "1.png", noColor},
        {Emissive, {diffuse, emissiveColor}, "3.png", noColor},
        {Emissive, {diffuse}, "1.png", noColor},
        {Generic, {emissiveColor, emissiveIntensity, refractionGlossiness}, "", diffuseRed},
        {Emissive, {}, "", emissiveRed},
        {Emissive, {emissiveIntensity}, "dummy.png", emissiveRed},
        {Metal, {bump}, "dummy.png", diffuseRed},
        {Generic, {}, "dummy_vray.png", diffuseRed, "oak.vrmat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Material material;
        material.type = c.type;
        // oak.vrmat is not created: a path that is set is enough for the V-Ray placeholder.
        material.vrmatPath = c.vrmat;
        for (const MapType slot : c.slots) material.maps[slot] = image(slot);

        const WrittenMaterial written(material);
        EXPECT_EQ(written.TextureName(), c.texture);
        if (c.red == noColor) continue;
        SUColor color{};
        SUMaterialGetColor(written.Handle(), &color);
        EXPECT_EQ(color.red, c.red);
    }
}

TEST(SketchUpMaterial, AMainMapThatCannotBeReadGivesWayToTheNextOrToTheColour) {
    using enum MapType;
    using enum MaterialType;
    const TemporaryFolder folder;
    // Two ways to be unreadable: no file at all, and a file that holds text instead of an image.
    const fs::path missing = folder / "missing.png", broken = WriteFile(folder / "broken.png", "no image");
    const fs::path image = WriteImage(folder / "wood.png");
    constexpr std::array red{255, 0, 0}, green{0, 255, 0}, noColor{-1, -1, -1};

    const struct {
        MaterialType type;
        std::map<MapType, fs::path> maps;
        std::string texture;
        std::array<int, 3> color;
        // Lists the main maps that were tried and failed. A broken bump map is not among them, nor
        // is a broken diffuse map when the emissive image before it could be read.
        std::vector<fs::path> unreadable;
    } cases[] = {
        {Generic, {{diffuse, missing}}, "", red, {missing}},
        {Metal, {{diffuse, broken}}, "", red, {broken}},
        {Generic, {{diffuse, missing}, {bump, broken}}, "dummy.png", red, {missing}},
        {Emissive, {{emissiveColor, missing}}, "", green, {missing}},
        {Emissive, {{emissiveColor, broken}, {diffuse, image}}, "wood.png", noColor, {broken}},
        {Emissive, {{emissiveColor, image}, {diffuse, broken}}, "wood.png", noColor, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Material material;
        material.type = c.type;
        material.maps = c.maps;
        material.diffuseColor = {1, 0, 0};
        material.emissiveColor = {0, 1, 0};

        const WrittenMaterial written(material);
        EXPECT_EQ(written.TextureName(), c.texture);
        SUColor color{};
        // Stays at -1 when SketchUp reports no colour, which is what the cases showing a real
        // image expect.
        std::array<int, 3> shown = noColor;
        if (SUMaterialGetColor(written.Handle(), &color) == SU_ERROR_NONE) shown = {color.red, color.green, color.blue};
        EXPECT_EQ(shown, c.color);
        EXPECT_EQ(written.unreadable, c.unreadable);
    }
}

TEST(SketchUpMaterial, ShowsRefractionAsTransparency) {
    using enum MaterialType;
    // The lower of opacity and 1 - refraction counts: 0.5 and 0.8 give 0.2. A metal with full
    // opacity is the exception and stays at 1.
    const std::tuple<MaterialType, float, float, double> cases[] = {
        {Generic, 1, 0.3, 0.7}, {Metal, 1, 0.3, 1}, {Metal, 0.5, 0.8, 0.2}, {Generic, 0.5, 0, 0.5}};
    for (const auto& [type, opacity, refraction, expected] : cases) {
        Material material;
        material.type = type;
        material.opacity = opacity;
        material.refraction = refraction;
        double actual = 0;
        SUMaterialGetOpacity(WrittenMaterial(material).Handle(), &actual);
        EXPECT_NEAR(actual, expected, 1e-6);
    }
}

TEST(SketchUpMaterial, WritesOnlyTheEnginesAskedFor) {
    // The number selects which of the three flags is set: V-Ray, Thea or Enscape. V-Ray writes two
    // dictionaries, the others one each, and -1 sets no flag.
    for (const auto& [engine, expected] : {std::pair{0, 2u}, {1, 1u}, {2, 1u}, {-1, 0u}}) {
        SUMaterialRef handle;
        SUMaterialCreate(&handle);
        Material().toSU(handle, "M", "/out", engine == 0, engine == 1, engine == 2, {});
        size_t dictionaries = 0;
        SUEntityGetNumAttributeDictionaries(SUMaterialToEntity(handle), &dictionaries);
        EXPECT_EQ(dictionaries, expected) << engine;
        // The material was not added to a model, so it has to be released here.
        SUMaterialRelease(&handle);
    }
}

}  // namespace
