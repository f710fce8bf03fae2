/*
 * Checks what a material turns into for the three render engines, V-Ray, Thea and Enscape. Most
 * tests fill in a `Material`, let `WrittenMaterial` write it under the name M, and then compare
 * chosen entries of the written data, looked up by key. The same input is usually checked in all
 * three outputs, because each engine wants it in another form: a glossiness becomes a roughness, a
 * colour a hex string, a map a file reference. `FullyMapped` serves the tests that follow a map
 * from its slot to its channel. The test on order bypasses the lookup and reads the Thea XML
 * itself.
 */
#include <tinyxml2.h>

#include "tests/VelmoraCore/materials/WrittenMaterial.h"
#include "tests/support/Vrmat.h"

using namespace Testing;
using namespace Velmora;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Beginnings of the keys under which Thea values are looked up. They end in "|" so that a further
// step or the name of a value can be appended: `basic + "Roughness"` gives "./Material/Layered
// Material|./Layer #0/Basic BSDF|Roughness". Layer #0 holds the opaque part and layer #1 the
// glass.
const std::string layers = "./Material/Layered Material|";
const std::string basic = layers + "./Layer #0/Basic BSDF|";
const std::string glassLayer = layers + "./Layer #1/Glossy|";
const std::string translucency = basic + "./Translucent/Procedural Texture|./Texture/Synthesis Texture|";
const std::string emittance = "./Emittance/Diffuse Light|";
const std::string clipping = "./Acceptance Modifier/Alpha Mapping|";
const std::string displacement = "./Shape Modifier/Displacement Mapping|";

/// With every slot filled, by a file that is named after the slot's number.
Material FullyMapped(MaterialType type) {
    Material material;
    material.type = type;
    // The numbers are the values of `MapType`, so finding /out/7.png in a channel proves that the
    // reflectionGlossiness map went there. A new slot beyond 10 would stay empty until this bound
    // is raised.
    for (int slot = 0; slot <= 10; ++slot) material.maps[MapType(slot)] = "/in/" + std::to_string(slot) + ".png";
    return material;
}

// For "/M/bump" the key is "/M/bumpTexBitmap/BitmapBuffer params file": the texture plugin is
// named after its slot, and the file belongs to the buffer below it.
std::string BitmapFile(const std::string& texture) {
    return texture + "TexBitmap/BitmapBuffer params file";
}

// No reflection glossiness is set, so the reflection of 0.4 is used for it, and Thea and Enscape
// get the roughness 1 - 0.4 = 0.6. The refraction of 0.3 leaves the opaque Thea layer a weight of
// 0.7. Enscape's opacity is also 1 - 0.3 = 0.7, the lower of that and the 0.8 set here, not their
// product. In #FF7F00 the green is 0.5 * 255 = 127.5, cut to 127. Long decimals such as
// 0.800000011920929 are floats printed with the precision of a double.
TEST(RenderData, Generic) {
    Material material;
    material.diffuseColor = {1, 0.5, 0};
    material.opacity = 0.8;
    material.reflection = 0.4;
    material.refraction = 0.3;
    material.refractionGlossiness = 0.5;
    const WrittenMaterial written(material);

    EXPECT_EQ(written.Dictionary("VRayInfo"),
              (Texts{{"class", "MtlASGVIS"}, {"main_plugin", "/M"}, {"type", "material"}}));
    ExpectValues(written.Vray(), {{"/M params brdfs", "\"List(/M/VRayBRDF)\""},
                                  {"/M/VRayBRDF params diffuse", "\"Color(1,0.5,0)\""},
                                  {"/M/VRayBRDF userData diffuse_color", "\"Color(1,0.5,0)\""},
                                  {"/M/VRayBRDF userData opacity_float", "0.800000011920929"},
                                  {"/M/VRayBRDF userData opacity_from_alpha_on", "1"},
                                  {"/M/VRayBRDF params reflect", "\"Color(0.4,0.4,0.4)\""},
                                  {"/M/VRayBRDF params reflect_glossiness", "0.4000000059604645"},
                                  {"/M/VRayBRDF userData refract_color", "\"Color(0.3,0.3,0.3)\""},
                                  {"/M/VRayBRDF userData refract_glossiness_float", "0.5"}});
    ExpectValues(written.Thea(), {{basic + "./Diffuse/Constant Texture|Color", "1.000000 0.500000 0.000000"},
                                  {basic + "./Reflectance 0/Constant Texture|Color", "0.400000 0.400000 0.400000"},
                                  {basic + "Roughness", "0.600000"},
                                  {glassLayer + "./Transmittance/Constant Texture|Color", "1 1 1"},
                                  {layers + "Stacks", "1"},
                                  {layers + "./Weight #0/Weight", "0.69999999"},
                                  {layers + "./Weight #1/Weight", "1"},
                                  {clipping + "./Texture/Constant Texture|Color", "0.800000 0.800000 0.800000"},
                                  {"./Acceptance Modifier/Enable", "1"},
                                  {"./Emittance/Enable", "0"},
                                  {"./Shape Modifier/Enable", "0"}});
    ExpectValues(written.Enscape(), {{"DiffuseColor", "#FF7F00"},
                                     {"Opacity", "0.700000"},
                                     {"IndexOfRefraction", "1.180000"},
                                     {"Roughness", "0.600000"},
                                     {"Specular", "0.5"}});
}

// A metal does not refract: the refraction of 0.5 gives a black refract colour in V-Ray, no glass
// layer in Thea and full opacity in Enscape.
TEST(RenderData, Metal) {
    Material material;
    material.type = MaterialType::Metal;
    material.reflection = 0.6;
    material.refraction = 0.5;
    // With no glossiness set, the reflection of 0.6 supplies the roughness, 1 - 0.6 = 0.4, and the
    // metal counts as fully metallic.
    ExpectValues(WrittenMaterial(material).Enscape(), {{"Roughness", "0.400000"}, {"Metallic", "1.000000"}});

    // Once a glossiness is given, it determines the roughness, 1 - 0.75 = 0.25, and the reflection
    // of 0.6 is free to become the metallic value instead.
    material.reflectionGlossiness = 0.75;
    const WrittenMaterial written(material);
    ExpectValues(written.Vray(), {{"/M/VRayBRDF params fresnel_ior", "\"200\""},
                                  {"/M/VRayBRDF params fresnel_ior_lock", "\"0\""},
                                  {"/M/VRayBRDF userData fresnel_ior_float", "\"200\""},
                                  {"/M/VRayBRDF params reflect_glossiness", "0.75"},
                                  {"/M/VRayBRDF params refract", "\"Color(0,0,0)\""}});
    ExpectValues(written.Thea(), {{layers + "./Layer #0/Glossy BSDF|Extinction Coefficient", "5"},
                                  {layers + "./Layer #0/Glossy BSDF|Roughness", "0.250000"},
                                  {basic + "Roughness", "absent"},
                                  {glassLayer + "Roughness", "absent"}});
    ExpectValues(written.Enscape(),
                 {{"Roughness", "0.250000"}, {"Metallic", "0.600000"}, {"Specular", "0.5"}, {"Opacity", "1"}});
}

// V-Ray needs two plugins here. /M is the two-sided material, and its front points to /M_base,
// which carries the ordinary BRDF; `main_plugin` must therefore still name /M. As with a metal,
// the refract colour is black and Thea gets no glass layer. The translucency slot is empty, so
// Thea takes the diffuse map for the translucent part, together with the constant 0.6.
TEST(RenderData, Translucent) {
    Material material;
    material.type = MaterialType::Translucent;
    material.translucency = 0.6;
    material.refraction = 0.5;
    material.reflection = 0.3;
    material.reflectionGlossiness = 0.8;
    material.maps[MapType::diffuse] = "/in/leaf.png";
    const WrittenMaterial written(material);

    ExpectValues(written.Dictionary("VRayInfo"), {{"class", "Mtl2Sided"}, {"main_plugin", "/M"}});
    ExpectValues(written.Vray(), {{"/M params front", "\"/M_base\""},
                                  {"/M params translucency", "\"Color(0.3,0.3,0.3)\""},
                                  {"/M userData translucency_tex_color", "\"Color(0.3,0.3,0.3)\""},
                                  {"/M_base params brdfs", "\"List(/M_base/VRayBRDF)\""},
                                  {"/M_base/VRayBRDF params refract", "\"Color(0,0,0)\""}});
    ExpectValues(written.Thea(), {{translucency + "Bitmap Texture|Filename", "/out/leaf.png"},
                                  {translucency + "Constant Texture|Color", "0.600000 0.600000 0.600000"},
                                  {glassLayer + "Roughness", "absent"}});
    ExpectValues(written.Enscape(), {{"Type", "FOLIAGE"}, {"Specular", "0.300000"}});

    // With the translucency slot filled, map 10 goes to the two-sided plugin, whereas the bump map
    // hangs below /M_base, with the plugin that has a surface to shade.
    ExpectValues(WrittenMaterial(FullyMapped(MaterialType::Translucent)).Vray(),
                 {{"/M params translucency_tex", "\"/M/translucencyTexBitmap\""},
                  {"/M userData translucency_tex_tex", "\"/M/translucencyTexBitmap\""},
                  {BitmapFile("/M/translucency"), "\"/out/10.png\""},
                  {BitmapFile("/M_base/bump"), "\"/out/0.png\""}});
}

// The intensity of 2.5 is scaled for each engine: V-Ray takes it as it is, Thea gets a power of
// 2.5 * 100 = 250 and Enscape a strength of 2.5 * 5000 = 12500. V-Ray wants transparency, hence 1
// - 0.75 = 0.25, while Enscape keeps an emissive material fully opaque. The light plugin replaces
// the BRDF, so no diffuse value is written for V-Ray.
TEST(RenderData, Emissive) {
    Material material;
    material.type = MaterialType::Emissive;
    material.emissiveColor = {1, 0.5, 0};
    material.emissiveIntensity = 2.5;
    material.opacity = 0.75;
    const WrittenMaterial written(material);

    ExpectValues(written.Vray(), {{"/M params brdfs", "\"List(/M/Emissive)\""},
                                  {"/M userData material_type", "\"Emissive\""},
                                  {"/M/Emissive params color", "\"Color(1,0.5,0)\""},
                                  {"/M/Emissive params colorMultiplier", "2.5"},
                                  {"/M/Emissive userData transparency_color", "\"Color(0.25,0.25,0.25)\""},
                                  {"/M/VRayBRDF params diffuse", "absent"}});
    ExpectValues(written.Thea(), {{emittance + "Power", "250"},
                                  {emittance + "./Color/Constant Texture|Color", "1.000000 0.500000 0.000000"},
                                  {"./Emittance/Enable", "1"}});
    ExpectValues(written.Enscape(), {{"DiffuseColor", "#FF7F00"},
                                     {"EmissiveColor", "#FF7F00"},
                                     {"EmissiveStrength", "12500.000000"},
                                     {"Opacity", "1"}});

    // A map takes the place of the emissive colour in V-Ray and Thea. The bump slot is filled as
    // well, but an emissive V-Ray material has no bump texture.
    const WrittenMaterial mapped(FullyMapped(MaterialType::Emissive));
    ExpectValues(mapped.Vray(), {{"/M/Emissive params color", "\"/M/Emissive/emissiveTexBitmap\""},
                                 {BitmapFile("/M/Emissive/emissive"), "\"/out/3.png\""},
                                 {BitmapFile("/M/bump"), "absent"}});
    ExpectValues(mapped.Thea(), {{emittance + "./Color/Bitmap Texture|Filename", "/out/3.png"}});
}

// Covers the slots a generic material passes on; maps 3 and 10 are followed in the Emissive and
// Translucent tests. Glossiness maps must be inverted where an engine expects roughness, so map 7
// is marked as inverted for Thea and Enscape while the diffuse map is not. The refraction
// glossiness reaches the BRDF through a plugin in between, which is why two entries are checked
// for it. `opacity_from_alpha_on`, written in the Generic test, is left out once there is an
// opacity map.
TEST(RenderData, EveryMapReachesItsChannel) {
    Material material = FullyMapped(MaterialType::Generic);
    // The bump slot now holds a normal map, which shows as `map_type` 1 in V-Ray and as Normal
    // Mapping 1 in Thea.
    material.bumpNormal = material.megascans = true;
    const WrittenMaterial written(material);

    ExpectValues(written.Vray(), {{BitmapFile("/M/bump"), "\"/out/0.png\""},
                                  {BitmapFile("/M/VRayBRDF/diffuse"), "\"/out/1.png\""},
                                  {BitmapFile("/M/displacement"), "\"/out/2.png\""},
                                  {BitmapFile("/M/VRayBRDF/opacity"), "\"/out/5.png\""},
                                  {BitmapFile("/M/VRayBRDF/reflection"), "\"/out/6.png\""},
                                  {BitmapFile("/M/VRayBRDF/reflectionGlossiness"), "\"/out/7.png\""},
                                  {BitmapFile("/M/VRayBRDF/refraction"), "\"/out/8.png\""},
                                  {BitmapFile("/M/VRayBRDF/refractionGlossiness"), "\"/out/9.png\""},
                                  {"/M/VRayBRDF/diffuseTexBitmap/BitmapBuffer params color_space", "2"},
                                  {"/M/bumpTexBitmap/BitmapBuffer params color_space", "0"},
                                  {"/M params bump_on", "\"1\""},
                                  {"/M params map_type", "\"1\""},
                                  {"/M params displace_tex", "\"/M/displacementTexBitmap\""},
                                  {"/M params displace_shift", "\"-2\""},
                                  {"/M/VRayBRDF userData opacity_from_alpha_on", "absent"},
                                  {"/M/VRayBRDF params refract_glossiness", "\"/M/VRayBRDF/refractionGlossiness\""},
                                  {"/M/VRayBRDF/refractionGlossiness params refract_glossiness",
                                   "\"/M/VRayBRDF/refractionGlossinessTexBitmap\""}});
    ExpectValues(written.Thea(), {{basic + "./Bump Map/Bitmap Texture|Filename", "/out/0.png"},
                                  {basic + "./Bump Map/Bitmap Texture|Normal Mapping", "1"},
                                  {basic + "Bump Strength", "0.02"},
                                  {basic + "./Diffuse/Bitmap Texture|Filename", "/out/1.png"},
                                  {basic + "./Diffuse/Bitmap Texture|Invert", "0"},
                                  {basic + "./Roughness Map/Bitmap Texture|Filename", "/out/7.png"},
                                  {basic + "./Roughness Map/Bitmap Texture|Invert", "1"},
                                  {glassLayer + "Roughness", "1"},
                                  {clipping + "./Texture/Bitmap Texture|Filename", "/out/5.png"},
                                  {displacement + "./Texture/Bitmap Texture|Filename", "/out/2.png"},
                                  {displacement + "Height", "0.10000000000000001"},
                                  {"./Shape Modifier/Enable", "1"}});
    ExpectValues(written.Enscape(), {{"BumpTexture|Filepath", "/out/0.png"},
                                     {"BumpAmount", "3"},
                                     {"DiffuseTexture|Filepath", "/out/1.png"},
                                     {"DiffuseTexture|IsInverted", "false"},
                                     {"MaskTexture|Filepath", "/out/5.png"},
                                     {"RoughnessTexture|Filepath", "/out/7.png"},
                                     {"RoughnessTexture|IsInverted", "true"}});
}

// The counterpart for maps of what the Generic test shows for numbers: reflection fills in for a
// glossiness that is not set. The reflectionGlossiness slot itself stays empty, yet its channel in
// each engine refers to r.png.
TEST(RenderData, TheReflectionMapStandsInForAMissingGlossinessMap) {
    Material material;
    material.maps[MapType::reflection] = "/in/r.png";
    const WrittenMaterial written(material);
    ExpectValues(written.Vray(), {{BitmapFile("/M/VRayBRDF/reflectionGlossiness"), "\"/out/r.png\""}});
    ExpectValues(written.Thea(), {{basic + "./Roughness Map/Bitmap Texture|Filename", "/out/r.png"}});
    ExpectValues(written.Enscape(), {{"RoughnessTexture|Filepath", "/out/r.png"}});
}

TEST(RenderData, ReferencesFollowTheOptionsAndAreAlwaysUtf8) {
    Material material;
    // The folder is UTF-8 and the file name Latin-1. Converting the whole path in one go would
    // encode the é of the folder twice, so each part has to be judged by itself.
    material.maps[MapType::diffuse] = "/é/b\xE9ton.png";
    // The last case shows that `absolutePaths` matters only for copied maps: a map left where it
    // is keeps its own absolute path and is labelled as such, even with the option off. With
    // copied maps the reference starts with the output folder or with the prefix "maps".
    const struct {
        bool copyMaps, absolutePaths;
        std::string reference, source;
    } cases[] = {{true, true, "/out/béton.png", "TEXTURE_PATH_ABSOLUTE"},
                 {true, false, "maps/béton.png", "TEXTURE_PATH_RELATIVE"},
                 {false, false, "/é/béton.png", "TEXTURE_PATH_ABSOLUTE"}};
    for (const auto& c : cases) {
        Options options;
        options.copyMaps = c.copyMaps;
        options.absolutePaths = c.absolutePaths;
        options.relativePathsPrefix = "maps";
        const WrittenMaterial written(material, "/out", options);
        // V-Ray values are stored as JSON text, so a string carries its own quotation marks; the
        // Enscape value below does not.
        ExpectValues(written.Vray(), {{BitmapFile("/M/VRayBRDF/diffuse"), '"' + c.reference + '"'}});
        ExpectValues(written.Enscape(),
                     {{"DiffuseTexture|Filepath", c.reference}, {"DiffuseTexture|Source", c.source}});
    }
}

// Works on the XML directly, since values looked up by key say nothing about the order in which
// the parts were written.
TEST(RenderData, TheaPartsAndLayersStandInOrder) {
    // Takes an `XMLNode` so that it serves both a whole document and a single element. It lists
    // direct children only, which keeps the objects nested inside a part out of the result.
    const auto identifiers = [](const tinyxml2::XMLNode& parent) {
        std::vector<std::string> list;
        for (auto* e = parent.FirstChildElement("Object"); e; e = e->NextSiblingElement("Object")) {
            list.push_back(e->Attribute("Identifier"));
        }
        return list;
    };
    tinyxml2::XMLDocument lamp, glass;
    FullyMapped(MaterialType::Emissive).toTheaXML(lamp, "/out", {});
    FullyMapped(MaterialType::Generic).toTheaXML(glass, "/out", {});
    EXPECT_THAT(identifiers(lamp), ElementsAre(HasSubstr("Displacement"), HasSubstr("Alpha"), HasSubstr("Emittance"),
                                               HasSubstr("Layered")));
    // The layered material is the last part, as the check above shows for the lamp, so its layers
    // are found through the last Object. A filled refraction slot gives the generic material its
    // second layer.
    EXPECT_THAT(identifiers(*glass.LastChildElement("Object")), ElementsAre(HasSubstr("#0"), HasSubstr("#1")));
}

// The .vrmat content is stored in a dictionary of its own, and the asset is renamed on the way:
// /oak/Diffuse becomes /M/Diffuse, so that it carries the name of the material it now belongs to.
// The two dictionaries for generated plugins must stay empty.
TEST(RenderData, AVrmatFileTakesThePlaceOfThePlugins) {
    const TemporaryFolder folder;
    Material material;
    material.vrmatPath = WriteFile(folder / "oak.vrmat", Vrmat(VrmatAsset("/oak/Diffuse", "material", "")));
    const WrittenMaterial written(material);
    EXPECT_THAT(written.Dictionary("VRayVRMat")["V-Ray for SketchUp Material Attribute"],
                HasSubstr("url=\"/M/Diffuse\""));
    EXPECT_TRUE(written.Dictionary("VRayInfo").empty());
    EXPECT_TRUE(written.Dictionary("VRayPlugins").empty());
}

}  // namespace
