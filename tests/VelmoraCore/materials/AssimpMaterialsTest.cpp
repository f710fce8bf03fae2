/*
 * Builds Assimp scenes in memory from lists of properties, runs convertMaterials on them and
 * checks the names, types, amounts and map paths that result. ConvertAll turns each list into a
 * material and adds the embedded images by name; Convert does so for a single material. The shared
 * list of files says where the model would lie, but the model itself is not written, just images
 * and VRMat files around it. Warnings and errors gather in the queue.
 */
#include <assimp/scene.h>

#include "VelmoraCore/materials/AssimpMaterials.h"
#include "tests/support/Support.h"

using namespace Testing;
using namespace Velmora;
using testing::ElementsAre;

namespace {

/// A material property: a text, or some numbers.
struct Property {
    Property(const char* key, const std::string& text, aiTextureType type = aiTextureType_NONE)
        : key(key), text(text), type(type) {}
    // A list of numbers that is not empty is what marks a property as numeric.
    Property(const char* key, std::initializer_list<float> numbers) : key(key), numbers(numbers) {}

    const char* key;
    aiString text;
    std::vector<float> numbers;
    aiTextureType type = aiTextureType_NONE;
};
using Properties = std::vector<Property>;

Property Name(const std::string& name) {
    return {"?mat.name", name};
}

// $tex.file is Assimp's key for the path of any texture; the type, not the key, tells a diffuse
// map from a specular one.
Property Texture(aiTextureType type, const std::string& path) {
    return {"$tex.file", path, type};
}

class AssimpMaterialsTest : public testing::Test {
protected:
    std::vector<Material> ConvertAll(const std::vector<Properties>& materials, const char* extension = ".fbx") {
        // The scene owns the raw arrays and what they point to, and its destructor deletes them,
        // so nothing is freed here.
        aiScene scene;
        scene.mMaterials = new aiMaterial*[materials.size()];
        for (const Properties& properties : materials) {
            // The count grows with each entry, so the scene counts just those that have been
            // filled.
            aiMaterial* material = scene.mMaterials[scene.mNumMaterials++] = new aiMaterial;
            for (const Property& p : properties) {
                // The text is not examined, so an empty path is stored as a property like any
                // other.
                if (p.numbers.empty())
                    material->AddProperty(&p.text, p.key, p.type);
                else
                    material->AddProperty(p.numbers.data(), p.numbers.size(), p.key);
            }
        }
        // An image's place in this array is the number that a path such as *0 refers to. Its name
        // is all that is set, since the tests look for the extracted file and not for pixels.
        scene.mTextures = new aiTexture*[embeddedImages.size()];
        for (const char* name : embeddedImages)
            (scene.mTextures[scene.mNumTextures++] = new aiTexture)->mFilename = name;
        return convertMaterials(scene, {files, extension}, queue);
    }

    Material Convert(const Properties& properties, const char* extension = ".fbx") {
        return ConvertAll({properties}, extension).at(0);
    }

    TemporaryFolder folder;
    std::vector<fs::path> files{folder / "chair.fbx"};  ///< The model, after it the files that it is a link to.
    std::vector<const char*> embeddedImages;
    ErrorQueue queue;
};

// The byte E9 is é in Latin-1 and is turned into UTF-8, and the slash is dropped, which gives
// Béton. The third material then needs a suffix, yet its VRMat file is still found by the name it
// came with. A material without any property becomes Unnamed and black.
TEST_F(AssimpMaterialsTest, NamesAreCleanUniqueUtf8AndLeadToTheVrmatFile) {
    const fs::path vrmat = WriteFile(folder / "Béton.vrmat", "");
    const auto materials = ConvertAll({{Name("B\xE9/ton")}, {}, {Name("Béton"), {"$clr.diffuse", {1, 0.5, 0}}}});
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(materials[0].name, "Béton");
    EXPECT_EQ(materials[1].name, "Unnamed");
    EXPECT_THAT(materials[2].name, testing::MatchesRegex("Béton.+"));
    EXPECT_EQ(materials[2].vrmatPath, vrmat);
    EXPECT_EQ(materials[1].diffuseColor, aiColor3D(0));
    EXPECT_EQ(materials[2].diffuseColor, aiColor3D(1, 0.5, 0));
}

// Colours count by their brightness, with weights 0.3, 0.59 and 0.11 for red, green and blue: a
// red specular colour gives a reflection of 0.3, a green transparent colour a refraction of 0.59.
TEST_F(AssimpMaterialsTest, DerivesTypeAndAmounts) {
    using enum MaterialType;
    const Property specular("$clr.specular", {1, 0, 0}), seeThrough("$mat.opacity", {0.25});
    // A Corona level of 0 leaves the material generic, and 0.4 makes it translucent. The two-sided
    // material is translucent even at level 0, and so is the one with a translucency map, whose
    // amount stays 1.
    const char* coronaTranslucency = "$raw.3dsMax|CoronaMtlPb|levelTranslucency";
    // In a material named as glass a low opacity is read as refraction: 0.25 becomes 1 - 0.25 =
    // 0.75, with opacity 1. A transparent colour takes precedence, so the clear glass has
    // refraction 1. Raw levels are taken as they are, 0.5 and 0.2, and the Corona level of 0.2
    // beats the basic value of 0.9.
    const struct {
        Properties properties;
        // The name Chrome makes a metal with full reflection. An emissive red of 0.005 is too weak
        // to change that, whereas 0.01 makes the material emissive and leaves it the plain
        // reflection of 0.3. An emissive texture has the same effect without any colour.
        MaterialType type;
        // For reflection the basic colour wins over the Corona level, although it comes second and
        // its key differs in case, so blue gives 0.11 and not 0.9. Two floats are neither a level
        // nor a colour: they give 0, with no fallback to the level.
        float reflection, opacity, refraction, translucency;
    } cases[] = {
        {{Name("plain"), specular, seeThrough, {"$clr.transparent", {0, 1, 0}}}, Generic, 0.3, 0.25, 0.59, 1},
        {{Name("Chrome"), specular, {"$clr.emissive", {0.005, 0, 0}}}, Metal, 1, 1, 0, 1},
        {{Name("Chrome, glowing"), specular, {"$clr.emissive", {0.01, 0, 0}}}, Emissive, 0.3, 1, 0, 1},
        {{Name("screen"), Texture(aiTextureType_EMISSIVE, "a.png")}, Emissive, 0, 1, 0, 1},
        {{Name("Window Glass"), seeThrough}, Generic, 0, 1, 0.75, 1},
        {{Name("clear glass"), seeThrough, {"$clr.transparent", {1, 1, 1}}}, Generic, 0, 1, 1, 1},
        {{Name("raw glass"),
          seeThrough,
          {"$raw.3dsMax|CoronaMtlPb|levelOpacity", {0.5}},
          {"$raw.3dsMax|CoronaMtlPb|levelRefract", {0.2}},
          {"$raw.3dsMax|basic|refraction", {0.9}}},
         Generic,
         0,
         0.5,
         0.2,
         1},
        {{Name("raw colour"),
          {"$raw.3dsMax|CoronaMtlPb|levelReflect", {0.9}},
          {"$RAW.3dsMax|basic|Reflection", {0, 0, 1}}},
         Generic,
         0.11,
         1,
         0,
         1},
        {{Name("two floats"),
          {"$raw.3dsMax|basic|reflection", {1, 1}},
          {"$raw.3dsMax|CoronaMtlPb|levelReflect", {0.9}}},
         Generic,
         0,
         1,
         0,
         1},
        {{Name("level 0"), {coronaTranslucency, {0.f}}}, Generic, 0, 1, 0, 0},
        {{Name("level 0.4"), {coronaTranslucency, {0.4}}}, Translucent, 0, 1, 0, 0.4},
        {{Name("two-sided"), {"$raw.3dsMax|VRay2SidedMtl parameters|translucency", {0.f}}}, Translucent, 0, 1, 0, 0},
        {{Name("mapped"), {"$raw.texmapTranslucency|file", "a.png"}}, Translucent, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        const Material material = Convert(c.properties);
        SCOPED_TRACE(material.name);
        EXPECT_EQ(material.type, c.type);
        EXPECT_FLOAT_EQ(material.reflection, c.reflection);
        EXPECT_FLOAT_EQ(material.opacity, c.opacity);
        EXPECT_FLOAT_EQ(material.refraction, c.refraction);
        EXPECT_FLOAT_EQ(material.translucency, c.translucency);
    }
    // A white transparent colour counts for FBX but not for OBJ, where the refraction stays 0.
    EXPECT_EQ(Convert({{"$clr.transparent", {1, 1, 1}}}, ".obj").refraction, 0);
}

// A standard texture wins over a raw property, and among raw ones DiffuseColor wins over
// texmap_diffuse although it is listed second. An empty path does not fill its slot, so in the
// fifth case the bump map comes from texmap_bump.
TEST_F(AssimpMaterialsTest, FillsSlotsFromStandardTexturesThenRawProperties) {
    using enum MapType;
    const struct {
        Properties properties;
        // Where the folder is 300 letters long, just the file name d.png is kept. As a file name,
        // 300 letters exceed what common file systems allow, and the slot stays empty.
        decltype(Material::maps) maps;
        // A normal map takes the bump slot ahead of a height map and sets this flag, as does a
        // height map whose file name says NORMAL.
        bool bumpNormal = false;
    } cases[] = {
        {{Texture(aiTextureType_DIFFUSE, "d"),
          {"$raw.DiffuseColor|file", "raw"},
          Texture(aiTextureType_SPECULAR, "s"),
          Texture(aiTextureType_OPACITY, "o"),
          Texture(aiTextureType_DISPLACEMENT, "p"),
          Texture(aiTextureType_HEIGHT, "h")},
         {{diffuse, "d"}, {reflection, "s"}, {opacity, "o"}, {displacement, "p"}, {bump, "h"}}},
        {{{"$raw.texmap_diffuse|file", "second"},
          {"$raw.DiffuseColor|file", "d"},
          {"$raw.ReflectionColor|file", "s"},
          {"$raw.texmap_reflectionGlossiness|file", "g"},
          {"$raw.texmap_refraction|file", "r"},
          {"$raw.TransparentColor|file", "o"},
          {"$raw.texmapDisplace|file", "p"}},
         {{diffuse, "d"},
          {reflection, "s"},
          {reflectionGlossiness, "g"},
          {refraction, "r"},
          {opacity, "o"},
          {displacement, "p"}}},
        {{Texture(aiTextureType_HEIGHT, "h"), Texture(aiTextureType_NORMALS, "n")}, {{bump, "n"}}, true},
        {{Texture(aiTextureType_HEIGHT, "wall_NORMAL.png")}, {{bump, "wall_NORMAL.png"}}, true},
        {{{"$raw.Bump|file", ""}, {"$raw.x|Bump|file", "skipped"}, {"$raw.texmap_bump|file", "b"}}, {{bump, "b"}}},
        {{Texture(aiTextureType_DIFFUSE, std::string(300, 'x') + "\\d.png")}, {{diffuse, "d.png"}}},
        {{Texture(aiTextureType_DIFFUSE, ""), {"$raw.Bump|file", std::string(300, 'x')}}, {}},
    };
    for (const auto& c : cases) {
        const Material material = Convert(c.properties);
        // None of them is there, so each lies where the model would hold it.
        decltype(Material::maps) missing;
        for (const auto& [slot, map] : c.maps) missing[slot] = folder / map;
        // The difference of the addresses is the index of the case, which works because c is a
        // reference into the array.
        EXPECT_EQ(material.maps, missing) << "case " << &c - cases;
        EXPECT_EQ(material.bumpNormal, c.bumpNormal) << "case " << &c - cases;
    }
}

// The three images are numbered 0 to 2, so *3 refers to none: it is kept as if it were a file name
// and gives the single warning.
TEST_F(AssimpMaterialsTest, EmbeddedImagesLeadToThisModelsExtractedFiles) {
    embeddedImages = {"C:\\work\\bump.png", "..\\maps\\image.png", "own\\image.png"};
    // This folder's name ends in chair.fbm, so a search by ending alone could pick another model's
    // image.
    WriteFile(folder / "armchair.fbm/image.png", "");
    // Found in two ways: by the number *1 and by a path that repeats the embedded image's full
    // name.
    const fs::path image = WriteFile(folder / "chair.fbm/image.png", "");
    const fs::path relief = WriteFile(folder / "chair.fbm/bump.png", "");
    // *2 leads here because own/image.png exists beside the model, which counts for more than the
    // image.png among the extracted files.
    const fs::path external = WriteFile(folder / "own/image.png", "");

    const Material material = Convert({{"$raw.Bump|file", "*0"},
                                       Texture(aiTextureType_DIFFUSE, "*1"),
                                       Texture(aiTextureType_SPECULAR, "..\\maps\\image.png"),
                                       Texture(aiTextureType_DISPLACEMENT, "*2"),
                                       Texture(aiTextureType_OPACITY, "*3")});
    using enum MapType;
    EXPECT_EQ(material.maps, (decltype(Material::maps){{bump, relief},
                                                       {diffuse, image},
                                                       {reflection, image},
                                                       {displacement, external},
                                                       {opacity, folder / "*3"}}));
    EXPECT_THAT(Codes(queue.warnings), ElementsAre(57));
}

// a.png was extracted for both models, and the one beside the link wins. b.png is missing there,
// so it comes from beside the second file, where the folder must be model.fbm and not another.fbm.
TEST_F(AssimpMaterialsTest, ALinkedModelsImagesAreThoseExtractedBesideTheLinkThenBesideWhatItLeadsTo) {
    files = {folder / "seen/chair.fbx", folder / "real/model.fbx"};
    embeddedImages = {"a.png", "b.png"};
    const fs::path a = WriteFile(folder / "seen/chair.fbm/a.png", "");
    WriteFile(folder / "real/model.fbm/a.png", "");
    WriteFile(folder / "real/another.fbm/b.png", "");
    const fs::path b = WriteFile(folder / "real/model.fbm/b.png", "");

    const Material material = Convert({Texture(aiTextureType_DIFFUSE, "*0"), Texture(aiTextureType_OPACITY, "*1")});
    EXPECT_EQ(material.maps, (decltype(Material::maps){{MapType::diffuse, a}, {MapType::opacity, b}}));
    EXPECT_TRUE(queue.warnings.empty());
}

TEST_F(AssimpMaterialsTest, AFailedMaterialIsReplacedAndTheOthersGoOn) {
    // A link to itself cannot be resolved, so the look at this VRMat file ends in an error rather
    // than in a plain no.
    fs::create_symlink("Loop.vrmat", folder / "Loop.vrmat");
    const auto materials = ConvertAll({{Name("Loop")}, {Name("Oak")}});
    // A substitute fills the place of the failed material: meshes refer to materials by index, and
    // a gap would shift Oak.
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].name, "Unnamed material");
    EXPECT_EQ(materials[1].name, "Oak");
    EXPECT_THAT(Codes(queue.errors), ElementsAre(55));
}

}  // namespace
