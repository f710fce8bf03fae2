/*
 * Checks how an import keeps the file's materials, the user's edits and the results of automations
 * apart, and which files it may touch. The fixture loads a box and stores renamed materials, so
 * that a name alone tells which of the three sources is in effect. The remaining tests work on an
 * import directly or through a full export: a missing model, outputs that would overwrite the
 * input, and the lifetime of folders for embedded textures.
 */
#include <set>

#include "VelmoraCore/automations/AutomationSet.h"
#include "tests/VelmoraCore/session/Conversion.h"

namespace Velmora {
namespace {

using namespace Testing;
using testing::ElementsAre;

/// A box with the materials "DefaultMaterial", "oak" and "felt", the last two renamed by the user.
struct EditedImport : testing::Test, Conversion {
    void SetUp() override {
        WriteFile(folder / "box.mtl", "newmtl oak\nnewmtl felt\n");
        ASSERT_TRUE(Load("box.obj", "mtllib box.mtl\nusemtl oak\n" + BoxObj()));
        // A copy: changes to `edited` reach the import only through SetMaterials.
        edited = GetImport().GetMaterials();
        ASSERT_EQ(edited.size(), 3u);
        edited[1].name = "my oak";
        edited[2].name = "my felt";
        GetImport().SetMaterials(edited);
    }

    std::vector<std::string> Names() {
        const std::vector<Material>& materials = GetImport().GetMaterials();
        return {materials.at(1).name, materials.at(2).name};
    }

    std::vector<Material> edited;
};

TEST_F(EditedImport, AutomationsStartFromTheFileAndSpareExcludedMaterials) {
    session.modifiers.automations->FromJson(std::string(R"([{
        "conditions": [[{"attribute": "name", "operator": "equal", "value": "oak"}]],
        "actions": [{"attribute": "name", "value": "automated"}]}])"));
    // The rule is in place but not enabled, so the user's edits still show.
    EXPECT_THAT(Names(), ElementsAre("my oak", "my felt"));

    session.modifiers.automationsEnabled = true;
    // The condition "oak" matches although the user renamed that material, and "felt" loses its
    // edit too: automations work on the materials as loaded.
    EXPECT_THAT(Names(), ElementsAre("automated", "felt"));

    GetImport().ExcludeMaterialFromAutomations(edited[2].guid, true);
    // An excluded material goes back to the user's version, not the file's.
    EXPECT_THAT(Names(), ElementsAre("automated", "my felt"));
    EXPECT_THROW(GetImport().ExcludeMaterialFromAutomations(xg::newGuid(), true), std::out_of_range);

    session.modifiers.automationsEnabled.reset();
    // The edits were set aside rather than overwritten, so they return once automations are off.
    EXPECT_THAT(Names(), ElementsAre("my oak", "my felt"));
}

TEST_F(EditedImport, ResetRestoresOneMaterial) {
    // An id that no material has is ignored, unlike that of an added material, below.
    GetImport().ResetMaterial(xg::newGuid());
    GetImport().ResetMaterial(edited[1].guid);
    EXPECT_THAT(Names(), ElementsAre("oak", "my felt"));

    // An added material has no version in the file to go back to, so resetting it throws.
    edited.emplace_back();
    GetImport().SetMaterials(edited);
    EXPECT_THROW(GetImport().ResetMaterial(edited.back().guid), std::out_of_range);
}

TEST_F(EditedImport, ExportsTheUsersMaterials) {
    // Drops "felt", which leaves the default material and "oak".
    edited.resize(2);
    GetImport().SetMaterials(edited);
    EXPECT_EQ(ExportAndMeasure().materials, 2u);
}

TEST(Import, WithoutAModelTheExportFails) {
    Conversion conversion;
    Import import(conversion.session);
    EXPECT_FALSE(import.ExportToSkp(conversion.output, false, false));
    EXPECT_THAT(conversion.Errors(), ElementsAre(70));
    EXPECT_THAT(import.GetSourceFolders(), ElementsAre("."));
}

TEST(Import, AnOutputOntoTheModelOrOneOfItsMapsIsRefusedAndHarmsNothing) {
    Conversion conversion;
    const fs::path map = WriteImage(conversion.folder / "wood.png");
    WriteFile(conversion.folder / "in.mtl", "newmtl wood\nmap_Kd wood.png\n");
    ASSERT_TRUE(conversion.Load("in.obj", "mtllib in.mtl\nusemtl wood\n" + BoxObj()));
    const fs::path input = conversion.folder / "in.obj";
    const std::string bytes[] = {ReadFile(input), ReadFile(map)};
    const fs::path link = conversion.outputFolder / "link";
    // Gives the input folder a second path, so comparing path texts would not reveal that the
    // output is the same file.
    fs::create_directory_symlink(conversion.folder.Path(), link);

    const std::pair<fs::path, std::string> cases[] = {{input, "the model"},
                                                      {link / "in.obj", "the model"},
                                                      {map, "a map of the model"},
                                                      {link / "wood.png", "a map of the model"}};
    for (const bool copyMaps : {true, false}) {
        for (const auto& [output, what] : cases) {
            SCOPED_TRACE(output);
            conversion.session.options.copyMaps = copyMaps;
            conversion.output = output;
            EXPECT_FALSE(conversion.Export());
            ASSERT_THAT(conversion.Errors(), ElementsAre(70));
            EXPECT_EQ(conversion.session.errors.errors.front().details,
                      output.string() + ": the output would replace " + what);
            // Emptied so that the next case sees only its own error.
            conversion.session.errors.errors = {};
        }
    }
    EXPECT_EQ(ReadFile(input), bytes[0]);
    EXPECT_EQ(ReadFile(map), bytes[1]);
    // A refused export must not leave partial or temporary files beside the model either.
    EXPECT_THAT(ListFolder(conversion.folder.Path()), ElementsAre("in.mtl", "in.obj", "wood.png"));
}

TEST(Import, EmbeddedTexturesStayInTheirOwnFoldersWhichGoWithTheImport) {
    Session session;
    auto import = std::make_unique<Import>(session);
    std::set<fs::path> folders;
    // Whatever folders a name carries, be they relative, absolute or in Windows form, only its
    // last part may be used.
    for (const char* name : {"wood.png", "../../wood.png", "/etc/wood.png", R"(C:\maps\wood.png)"}) {
        const fs::path path = import->CreateEmbeddedTextureTempPath(name);
        ASSERT_EQ(path.filename(), "wood.png");
        ASSERT_TRUE(fs::equivalent(path.parent_path().parent_path(), fs::temp_directory_path())) << path;
        // The insertion fails if two images share a folder, where equal names would overwrite each
        // other.
        EXPECT_TRUE(folders.insert(WriteFile(path, "image").parent_path()).second);
    }

    import.reset();
    for (const fs::path& folder : folders) EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace Velmora
