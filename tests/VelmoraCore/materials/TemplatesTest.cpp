/*
 * Checks how the template files of the three engines are loaded, and what is left of a material
 * when some are absent or damaged. The first test uses the installation as shipped; the others
 * start from a damaged one and add chosen files with `InstallShipped` or files with content of
 * their own with `Install`. The order of steps matters: a set of templates that is still empty is
 * read again for the next material, but a set that holds anything is kept, so files installed
 * later have no effect on it.
 */
#include "VelmoraCore/materials/Templates.h"
#include "apputil/Paths.h"
#include "tests/VelmoraCore/materials/WrittenMaterial.h"
#include "tests/support/DamagedInstallation.h"

using namespace Testing;
using namespace Velmora;
using BrennickUtil::Paths;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

TEST(Templates, AllShippedFilesLoadAndAnUnknownNameLeavesTheDocumentAlone) {
    const LogCapture log;
    tinyxml2::XMLDocument doc;
    EnscapeTemplates::Get(doc, "Texture");
    TheaTemplates::Get(doc, "Scene");
    EXPECT_EQ(VrayTemplates::Get().size(), 10u);
    EXPECT_THAT(log.Text(), Not(HasSubstr("Failed")));

    TheaTemplates::Get(doc, "Nothing");
    // The root element comes from the calls above; a failed lookup must not clear it.
    EXPECT_STREQ(doc.RootElement()->Name(), "Root");
    EXPECT_THAT(log.Text(), HasSubstr("Failed to get Thea material template Nothing"));
}

using Testing::DamagedInstallation;

TEST_F(DamagedInstallation, WithoutTemplatesAMaterialKeepsItsLookAndTheNextOneTriesAgain) {
    if (RanElsewhere()) return;
    Material material;
    // A bump map alone normally calls for the placeholder image. That file cannot be loaded here
    // either, so the plain diffuse colour has to remain.
    material.maps[MapType::bump] = "/in/bump.png";

    const LogCapture log;
    const WrittenMaterial bare(material);
    SUColor color{};
    SUMaterialGetColor(bare.Handle(), &color);
    EXPECT_EQ(color.red, 127);
    for (const char* name : {"VRayInfo", "VRayPlugins", "TH4SU_Settings", "Enscape.Material"}) {
        EXPECT_THAT(bare.Dictionary(name), IsEmpty()) << name;
    }
    for (const char* line :
         {"cannot create dummy diffuse texture from file", "Failed to load V-Ray Material template",
          "Failed to load Thea material template", "Failed to get Enscape material template Material",
          "No Thea Material template available, cannot generate a material for SketchUp",
          "No Enscape Material template available, cannot generate a material for SketchUp"}) {
        EXPECT_THAT(log.Text(), HasSubstr(line));
    }

    // The sets are still empty after the failures above, so these files are picked up. They are
    // only the outermost templates: the V-Ray data consists of a single plugin, and Enscape gets a
    // bump amount but no texture.
    InstallShipped({"vray_templates/MtlASGVIS.json", "thea_templates/Material.xml", "enscape_templates/Material.xml"});
    const WrittenMaterial written(material);
    EXPECT_EQ(written.Dictionary("VRayPlugins").size(), 1u);
    ExpectValues(written.Dictionary("VRayInfo"), {{"main_plugin", "/M"}});
    ExpectValues(written.Thea(), {{"./Emittance/Enable", "0"}});
    ExpectValues(written.Enscape(), {{"BumpAmount", "3"}, {"BumpTexture|Filepath", "absent"}});
    // `log` has been collecting since before the first material, so it holds the messages of both.
    EXPECT_THAT(log.Text(), AllOf(HasSubstr("No VRayBRDF V-ray template"), HasSubstr("No Thea BSDFBasic template")));
}

TEST_F(DamagedInstallation, AMissingOrUnreadableTemplateCostsOnlyWhatDependsOnIt) {
    if (RanElsewhere()) return;
    InstallShipped({"vray_templates/MtlASGVIS.json", "vray_templates/VRayBRDF.json", "vray_templates/TexBitmap.json",
                    "vray_templates/BitmapBuffer.json", "vray_templates/UVWGenChannel.json",
                    "thea_templates/Material.xml", "thea_templates/BSDFBasic.xml", "thea_templates/Color.xml",
                    "thea_templates/Clipping.xml", "enscape_templates/Material.xml"});
    // Breaks off inside a tag and cannot be parsed; the other Thea templates must load all the
    // same.
    Install("thea_templates/Translucency.xml", "<Object");
    Install("enscape_templates/Texture.xml", "");

    Material material;
    material.type = MaterialType::Translucent;
    material.opacity = 0.5;
    material.maps[MapType::reflection] = "/in/r.png";
    const LogCapture log;
    const WrittenMaterial written(material);

    const std::string basic = "./Material/Layered Material|./Layer #0/Basic BSDF|";
    // Without the two-sided template /M is not written, but the BRDF below /M_base does not depend
    // on it and keeps its reflection map.
    ExpectValues(written.Vray(), {{"/M params front", "absent"},
                                  {"/M_base/VRayBRDF params reflect", "\"/M_base/VRayBRDF/reflectionTexBitmap\""},
                                  {"/M_base/VRayBRDF params reflect_glossiness", "0.0"}});
    ExpectValues(written.Thea(), {{basic + "./Diffuse/Constant Texture|Color", "0.500000 0.500000 0.500000"},
                                  {basic + "./Roughness Map/Bitmap Texture|Filename", "absent"},
                                  {"./Acceptance Modifier/Enable", "0"}});
    ExpectValues(written.Enscape(), {{"Type", "FOLIAGE"}, {"RoughnessTexture|Filepath", "absent"}});
    EXPECT_THAT(log.Text(), AllOf(HasSubstr("No Mtl2Sided V-ray template"), Not(HasSubstr("No TexCombineFloat")),
                                  HasSubstr("Failed to parse Thea material template"),
                                  HasSubstr("No Thea Translucency template available")));

    // Unlike in the test before, every set already holds something by now, so neither file is read
    // and the second material comes out without them too.
    InstallShipped({"thea_templates/Bitmap.xml", "vray_templates/Mtl2Sided.json"});
    const WrittenMaterial later(material);
    EXPECT_EQ(later.Thea(), written.Thea()) << "a set that holds anything is not read again";
    EXPECT_FALSE(later.Dictionary("VRayPlugins").contains("/M"));
}

TEST_F(DamagedInstallation, InvalidJsonOrAMissingElementThrows) {
    if (RanElsewhere()) return;
    InstallShipped({"vray_templates/BitmapBuffer.json", "vray_templates/VRayBRDF.json"});
    // Incomplete JSON makes the parser throw, whereas the two files below are well-formed XML that
    // lacks the elements the code looks for, which ends in a `runtime_error`.
    Install("vray_templates/MtlMulti.json", "{");
    Install("thea_templates/Material.xml", "<Other/>");
    Install("enscape_templates/Material.xml", "<SketchupMaterial/>");

    SUMaterialRef handle;
    SUMaterialCreate(&handle);
    // One engine at a time, so that each exception can be traced to a single set of templates.
    EXPECT_THROW(Material().toSU(handle, "M", "/out", true, false, false, {}), nlohmann::json::parse_error);
    EXPECT_THROW(Material().toSU(handle, "M", "/out", false, true, false, {}), std::runtime_error);
    EXPECT_THROW(Material().toSU(handle, "M", "/out", false, false, true, {}), std::runtime_error);
    SUMaterialRelease(&handle);
    // BitmapBuffer was stored before MtlMulti threw, and VRayBRDF was not reached. The set is no
    // longer empty, so this call returns it as it is instead of reading, and throwing, again.
    EXPECT_THAT(VrayTemplates::Get(), testing::ElementsAre(testing::Key("BitmapBuffer")));
}

}  // namespace
