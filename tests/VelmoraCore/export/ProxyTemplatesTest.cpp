/*
 * Exports with Thea and V-Ray proxies switched on while templates are missing, and checks what is
 * still produced. The test first exports with none installed, then installs three and exports
 * again, to reach the next missing one.
 */
#include "tests/VelmoraCore/export/Exporting.h"
#include "tests/support/Converter.h"
#include "tests/support/DamagedInstallation.h"

using namespace Testing;
using namespace Velmora;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

/// Thea and V-Ray proxies around a box, where no template is installed at first.
struct ProxyTemplates : DamagedInstallation, Exporting {
    ProxyTemplates() {
        modifiers.proxyThea = modifiers.proxyVray = true;
        modifiers.proxyPlaceholder = ProxyPlaceholder::BoundingBoxFaces;
        options.ply2vrmeshPath = WriteConverter(source / "ply2vrmesh");
    }
};

TEST_F(ProxyTemplates, AMissingTemplateCostsTheTheaProxyAndLeavesTheVrayGroupPlain) {
    if (RanElsewhere()) return;
    const LogCapture log;
    const auto model = Convert({Triangle()});
    // Both missing templates are logged, but only one error reaches the queue.
    EXPECT_THAT(Errors(), ElementsAre(75));
    EXPECT_THAT(log.Text(), AllOf(HasSubstr("error: No Thea Scene template available, cannot generate a proxy file"),
                                  HasSubstr("error: No GeomMeshFile V-ray template")));
    EXPECT_THAT(Outline(model->root), testing::StartsWith("chair_proxy{faces:"));
    EXPECT_EQ(model->root.instances.at(0)->material, nullptr);
    EXPECT_THAT(MaterialNames(*model), ElementsAre("chair_Wood"));
    EXPECT_EQ(Attribute(*model, "VRayInfo", "class"), "GeomMeshFile");
    // The group is still marked as a V-Ray mesh, but without a template there is no plugin text to
    // attach.
    EXPECT_THAT(Attribute(*model, "VRayPlugins", "/chair"), IsEmpty());

    InstallShipped({"thea_templates/Scene.xml", "thea_templates/Appearance.xml", "thea_templates/Material.xml"});
    // The queue would otherwise keep the first 75 and the check below would see two.
    errors.errors = {};
    Convert({Triangle()});
    EXPECT_THAT(Errors(), ElementsAre(75));
    EXPECT_THAT(log.Text(), HasSubstr("error: No Thea Model template available, cannot create structure"));
    // The V-Ray mesh is still written, and the failed Thea proxy must leave no file behind.
    EXPECT_THAT(ListFolder(folder.Path()), ElementsAre("chair.skp", "chair.vrmesh"));
}

}  // namespace
