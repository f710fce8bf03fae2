/*
 * Checks materials, textures and images through the C API: how names are kept distinct, what of a
 * material survives a file, which image bytes are embedded, and which handles stay valid. Images
 * are written into the fixture's folder first and then loaded by path. Where the C API does not
 * show enough, Embedded looks at the texture object behind a handle. Tests that call Reload fetch
 * their materials or images anew afterwards, because the earlier handles belong to the model
 * before it was read back.
 */
#include <functional>

#include <OpenImageIO/imageio.h>

#include "platform/sketchup/api/Handles.h"
#include "tests/platform/sketchup/api/ApiFixture.h"

namespace Testing::Api {
namespace {

using MaterialsTest = ModelFixture;

// Gives the object behind the handle and not a copy, so it may be used only while the texture
// lives. Its bitmap pointer shows whether two textures share one image.
const skp::Texture& Embedded(SUTextureRef texture) {
    return skp::api::ObjectOf<skp::Texture>(texture, SURefType_Texture);
}

TEST_F(MaterialsTest, AClashOfNamesGetsANumber) {
    // A clash takes the lowest free number: the second "Wood" skips the existing "Wood1" and
    // becomes "Wood2". The first "Café" is a single Latin-1 byte at its end, not valid UTF-8; it
    // is converted on the way in and therefore clashes with the UTF-8 one after it.
    for (const char* name : {"Wood", "Wood1", "Wood", "", "", "Caf\xE9", "Caf\xC3\xA9"}) AddMaterial(name);
    const SUMaterialRef renamed = AddMaterial("Glass"), same = AddMaterial("Steel");
    EXPECT_OK(SUMaterialSetName(renamed, "Wood"));
    // A material does not clash with itself, and adding one that the model already has does not
    // list it twice: nine are made and nine come back.
    EXPECT_OK(SUMaterialSetName(same, "Steel"));
    EXPECT_OK(SUModelAddMaterials(model, 1, &same));
    EXPECT_EQ(Text(SUModelGenerateUniqueMaterialName, model, "Glass"), "Glass");
    Reload();

    std::vector<std::string> names;
    for (const SUMaterialRef material : Fetch(SUModelGetNumMaterials, SUModelGetMaterials, model))
        names.push_back(Text(SUMaterialGetName, material));
    EXPECT_THAT(names, testing::ElementsAre("Wood", "Wood1", "Wood2", "Material", "Material1", "Café", "Café1", "Wood3",
                                            "Steel"));
    EXPECT_EQ(Text(SUModelGenerateUniqueMaterialName, model, "Wood"), "Wood4");
}

TEST_F(MaterialsTest, KeepTheirLookThroughAFile) {
    const SUMaterialRef glass = AddTexturedMaterial(), unlit = AddMaterial("Texture missing");
    SUColor color{10, 20, 30};
    // Switching to a plain colour drops the texture, which is why none is found after the reload.
    SUMaterialSetType(glass, SUMaterialType_Colored);
    SUMaterialSetColor(glass, &color);
    SUMaterialSetOpacity(glass, 0.25);
    SUMaterialSetUseOpacity(glass, true);
    EXPECT_OK(SUMaterialSetColorizeType(glass, SUMaterialColorizeType_Tint));

    EXPECT_EQ(SUMaterialSetTexture(unlit, {}), SU_ERROR_INVALID_INPUT);
    EXPECT_EQ(SUMaterialSetColorizeType(unlit, static_cast<SUMaterialColorizeType>(2)), SU_ERROR_OUT_OF_RANGE);
    EXPECT_EQ(SUMaterialGetColor(unlit, &color), SU_ERROR_NO_DATA);
    SUMaterialSetType(unlit, SUMaterialType_Textured);
    // Opacity counts only once its use is switched on, which is left out here, so 1 is read back
    // below. The other material switches it on and keeps 0.25, while the alpha of its colour still
    // reads 255.
    SUMaterialSetOpacity(unlit, 0.5);
    Reload();

    const auto materials = Fetch(SUModelGetNumMaterials, SUModelGetMaterials, model);
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_THAT(Get(SUMaterialGetColor, materials[0]), testing::FieldsAre(10, 20, 30, 255));
    EXPECT_EQ(Get(SUMaterialGetOpacity, materials[0]), 0.25);
    EXPECT_EQ(Get(SUMaterialGetOpacity, materials[1]), 1);
    EXPECT_EQ(Get(SUMaterialGetColorizeType, materials[0]), SUMaterialColorizeType_Tint);
    EXPECT_EQ(Get(SUMaterialGetColorizeType, materials[1]), SUMaterialColorizeType_Shift);
    SUTextureRef texture;
    for (const SUMaterialRef material : materials)
        EXPECT_EQ(SUMaterialGetTexture(material, &texture), SU_ERROR_NO_DATA);
}

TEST_F(MaterialsTest, TexturesEmbedPngAndJpegAsTheyAreAndTheRestAsPng) {
    // Contents decide and not the extension: the JPEG named .png is embedded unchanged as a JPEG.
    // The entries are evaluated in order, so b.jpg exists by the time that one copies it.
    const struct {
        fs::path path;
        bool asItIs;
    } cases[] = {
        {WriteImage(folder / "a.png", 4, 2, 4), true},
        {WriteImage(folder / "grey.png", 4, 2, 1), true},
        {WriteImage(folder / "b.jpg"), true},
        {WriteFile(folder / "jpeg in disguise.png", ReadFile(folder / "b.jpg")), true},
        {WriteImage(folder / "c.tga"), false},
        {WriteImage(folder / "d.tif"), false},
        {WriteImage(folder / "é.bmp"), false},
    };
    for (const auto& [path, asItIs] : cases) {
        SCOPED_TRACE(path);
        SUTextureRef texture;
        ASSERT_EQ(SUTextureCreateFromFile(&texture, path.c_str(), 10, 10), SU_ERROR_NONE);
        const skp::Bitmap& bitmap = *Embedded(texture).bitmap;
        EXPECT_EQ(bitmap.bytes == ReadFile(path), asItIs);
        EXPECT_EQ(bitmap.bytes.starts_with("\x89PNG"), bitmap.format == skp::Bitmap::Format::Png);
        EXPECT_EQ(Text(SUTextureGetFileName, texture), path.filename());

        // Writing goes by the extension of the target instead, whatever is embedded: the disguised
        // JPEG comes out as a real PNG, and the TGA, embedded as PNG, comes out as something else.
        const fs::path written = folder / ("out" + path.extension().string());
        EXPECT_OK(SUTextureWriteToFile(texture, written.c_str()));
        EXPECT_EQ(ReadFile(written).starts_with("\x89PNG"), path.extension() == ".png");
        EXPECT_OK(SUTextureRelease(&texture));
    }
}

// A texture shows its own colours wherever it is opaque, so alpha does not weigh them.
TEST_F(MaterialsTest, ATexturedMaterialsColourIsTheMeanOfItsTexelsOwnColours) {
    const auto writeTexels = [&](const char* name, std::vector<uint8_t> alphas) {
        std::vector<uint8_t> texels;
        for (const uint8_t alpha : alphas) texels.insert(texels.end(), {200, 30, 60, alpha});
        OIIO::ImageSpec spec(static_cast<int>(alphas.size()), 1, 4, OIIO::TypeDesc::UINT8);
        // Tells the writer that the colours are not multiplied by alpha; otherwise it would take
        // them for premultiplied and divide them on the way into a PNG.
        spec.attribute("oiio:UnassociatedAlpha", 1);
        const fs::path path = folder / name;
        const auto writer = OIIO::ImageOutput::create(path.string());
        EXPECT_TRUE(writer && writer->open(path.string(), spec) && writer->write_image(spec.format, texels.data()) &&
                    writer->close());
        return path;
    };
    // Low alphas reveal any detour through premultiplied bytes: at alpha 1, (200, 30, 60) would
    // round to (1, 0, 0) and come back as (255, 0, 0). With the clear image, a mean weighted by
    // alpha would divide by zero.
    const std::vector<uint8_t> varying = {0, 1, 40, 96, 128, 200, 254, 255};
    const fs::path textures[] = {writeTexels("varying.png", varying), writeTexels("varying.tga", varying),
                                 writeTexels("clear.png", std::vector<uint8_t>(8, 0))};
    for (const fs::path& path : textures) {
        const SUMaterialRef material = AddMaterial(path.filename().c_str());
        SUTextureRef texture;
        ASSERT_EQ(SUTextureCreateFromFile(&texture, path.c_str(), 1, 1), SU_ERROR_NONE) << path;
        EXPECT_OK(SUMaterialSetTexture(material, texture));
        EXPECT_OK(SUMaterialSetType(material, SUMaterialType_Textured));
    }
    Reload();

    for (const SUMaterialRef material : Fetch(SUModelGetNumMaterials, SUModelGetMaterials, model)) {
        EXPECT_THAT(Get(SUMaterialGetColor, material), testing::FieldsAre(200, 30, 60, testing::_))
            << Text(SUMaterialGetName, material);
    }
}

TEST_F(MaterialsTest, AMissingOrDamagedImageIsAResultCode) {
    const std::string png = ReadFile(WriteImage(folder / "whole.png", 64, 64));
    // The cases fail at different stages: some cannot be opened or recognised, while half.png
    // begins like a sound file and breaks off later. Both ways of loading must give the same code
    // and leave the handle empty.
    const fs::path paths[] = {folder / "missing.png",
                              folder.Path(),
                              WriteFile(folder / "empty.png", ""),
                              WriteFile(folder / "text.tga", "no image"),
                              WriteFile(folder / "half.png", png.substr(0, png.size() / 2)),
                              WriteFile(folder / "header.jpg", "\xFF\xD8\xFF\xE0"),
                              WriteCrashingImage(folder / "crafted.iff")};
    for (const fs::path& path : paths) {
        SUTextureRef texture;
        SUImageRef image;
        EXPECT_EQ(SUTextureCreateFromFile(&texture, path.c_str(), 10, 10), SU_ERROR_SERIALIZATION) << path;
        EXPECT_EQ(SUImageCreateFromFile(&image, path.c_str()), SU_ERROR_SERIALIZATION) << path;
        EXPECT_FALSE(texture || image);
    }
}

TEST_F(MaterialsTest, TexturesShareOneFilesImageUntilTheFileChanges) {
    const fs::path path = WriteImage(folder / "shared.png");
    SUTextureRef textures[3];
    SUTextureCreateFromFile(&textures[0], path.c_str(), 1, 1);
    SUTextureCreateFromFile(&textures[1], path.c_str(), 2, 2);
    // The file is rewritten before this texture is made, so an image remembered by path alone
    // would be out of date.
    SUTextureCreateFromFile(&textures[2], WriteImage(path, 8, 8).c_str(), 1, 1);

    // Compares pointers, so the image must be shared and not merely equal. The differing sizes
    // belong to the textures.
    EXPECT_EQ(Embedded(textures[0]).bitmap, Embedded(textures[1]).bitmap);
    EXPECT_EQ(Embedded(textures[2]).bitmap->bytes, ReadFile(path));
    for (SUTextureRef& texture : textures) SUTextureRelease(&texture);
}

TEST_F(MaterialsTest, AMaterialsTextureHandleFailsOnceTheMaterialShowsAnother) {
    // Never added to a model, so the test has to release it itself at the end.
    SUMaterialRef material;
    SUMaterialCreate(&material);
    const auto texture = [&](const char* name) {
        SUTextureRef created;
        SUTextureCreateFromFile(&created, WriteImage(folder / name).c_str(), 1, 1);
        return created;
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"another texture", [&] { EXPECT_OK(SUMaterialSetTexture(material, texture("other.png"))); }},
        {"no texture", [&] { EXPECT_OK(SUMaterialSetType(material, SUMaterialType_Colored)); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        EXPECT_OK(SUMaterialSetTexture(material, texture("first.png")));
        SUTextureRef shown;
        EXPECT_OK(SUMaterialGetTexture(material, &shown));
        EXPECT_EQ(Text(SUTextureGetFileName, shown), "first.png");

        // Given to another material, it is copied; released, it leaves the material alone.
        const SUMaterialRef other = AddMaterial("Other");
        EXPECT_OK(SUMaterialSetTexture(other, shown));
        // Releases through a copy of the handle, so that `shown` keeps its value for the checks
        // after the change.
        SUTextureRef released = shown;
        EXPECT_OK(SUTextureRelease(&released));
        EXPECT_OK(SUMaterialGetTexture(material, &released));

        change();
        SUStringRef text;
        SUStringCreate(&text);
        EXPECT_EQ(SUTextureGetFileName(shown, &text), SU_ERROR_INVALID_INPUT);
        // A refused call must leave the other material's own copy in place, as the last check of
        // the loop shows.
        EXPECT_EQ(SUMaterialSetTexture(other, shown), SU_ERROR_INVALID_INPUT);
        SUStringRelease(&text);
        EXPECT_EQ(Text(SUTextureGetFileName, Get(SUMaterialGetTexture, other)), "first.png");
    }
    EXPECT_OK(SUMaterialRelease(&material));
}

TEST_F(MaterialsTest, AnImageKeepsItsSizeThroughAFileAndACopyAndIsNotListedAsMaterial) {
    // The matrix is stored by columns: x is halved and moved by 1, and y turns into z, tripled. An
    // image of 100 by 50 thus reaches 100 / 2 + 1 = 51 in x and 50 * 3 = 150 in z.
    const SUTransformation upright{{0.5, 0, 0, 0, 0, 0, 3, 0, 0, -1, 0, 0, 1, 0, 0, 1}};
    SUImageRef image;
    EXPECT_OK(SUImageCreateFromFile(&image, WriteImage(folder / "tree.png", 100, 50).c_str()));
    EXPECT_OK(SUImageSetTransform(image, &upright));
    EXPECT_OK(SUEntitiesAddImage(root, image));
    Reload();

    EXPECT_EQ(Get(SUModelGetNumMaterials, model), 0u);
    EXPECT_EQ(Get(SUModelGetNumComponentDefinitions, model) + Get(SUModelGetNumGroupDefinitions, model), 0u);
    EXPECT_THAT(Get(SUEntitiesGetBoundingBox, root).max, testing::FieldsAre(51, 0, 150));

    SUImageRepRef rep;
    SUImageRepCreate(&rep);
    EXPECT_OK(SUImageGetImageRep(Fetch(SUEntitiesGetNumImages, SUEntitiesGetImages, root).at(0), &rep));
    // Reuses the variable, as the first image was handed to the entities. This one is added
    // nowhere and is released below; it has the size in pixels again, without the scaling.
    EXPECT_OK(SUImageCreateFromImageRep(&image, rep));
    double2 size;
    EXPECT_OK(SUImageGetDimensions(image, &size.x, &size.y));
    EXPECT_EQ(size, (double2{100, 50}));
    EXPECT_OK(SUImageRepRelease(&rep));
    EXPECT_OK(SUImageRelease(&image));
}

}  // namespace
}  // namespace Testing::Api
