/*
 * Checks how V-Ray material files are searched for bitmaps and rewritten. The fixture's tests
 * write small vrmat files, often beside bitmaps that share a name or are missing, and pass them to
 * the listing or the rewriting function. The listing returns the paths where bitmaps were found;
 * the rewriting returns the whole document as text, in which the tests look for references, names
 * and parameters.
 */
#include "VelmoraCore/util/Vrmat.h"
#include "VelmoraCore/util/Xml.h"
#include "tests/support/Support.h"
#include "tests/support/Vrmat.h"

using namespace Testing;
using namespace Velmora;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

class VrmatTest : public testing::Test {
protected:
    // Rewrites a vrmat with the fixture's folder as the one given for the search. copyOf just
    // names a place below /out and copies nothing, so a bitmap's reference shows whether it was
    // replaced.
    std::string Content(const fs::path& vrmat, const std::string& name = "Wood") const {
        const auto copyOf = [](const fs::path& map) { return "/out" / map.filename(); };
        return Utils::getVRMatContent(vrmat, {folder.Path()}, options, copyOf, name);
    }

    TemporaryFolder folder;
    Options options;
};

TEST_F(VrmatTest, ListsEveryBitmapWhereItReallyIs) {
    const fs::path own = WriteFile(folder / "oak/wood.jpg", "");
    WriteFile(folder / "oak/maps/bump.jpg", "second to the one in the given folder");
    const fs::path shared = WriteFile(folder / "maps/bump.jpg", "");
    const fs::path latin1 = WriteFile(folder / "ch\xEAne.jpg", "");
    // The first bitmap is found by its name although its old folder does not exist. The assets
    // without content and the material's own "file" parameter are passed over.
    const fs::path vrmat =
        WriteFile(folder / "oak/oak.vrmat",
                  Vrmat(VrmatBitmap("C:\\old\\wood.jpg") + VrmatBitmap("gone.jpg") + VrmatBitmap("") +
                        "<Asset type='bitmap'/><Asset/>" + VrmatAsset("/m", "material", VrmatParameter("file", "x")) +
                        VrmatBitmap("maps/bump.jpg") + VrmatBitmap("ch\xEAne.jpg")));

    // Paths are appended to what the list holds, one for each bitmap and an empty one where
    // nothing was found, so their order still matches the file.
    std::vector<fs::path> paths{"earlier"};
    Utils::extractMapPathsFromVRMat(vrmat, {folder.Path()}, paths);
    EXPECT_THAT(paths, ElementsAre("earlier", own, "", "", shared, latin1));
}

TEST_F(VrmatTest, NeverTakesABitmapFromTheWorkingFolder) {
    const TemporaryFolder working;
    const fs::path own = WriteFile(folder / "wood.jpg", "");
    WriteFile(working / "wood.jpg", "namesake");
    // Only the working folder has this file, so taking it from there would show in the result.
    WriteFile(working / "maps/stone.jpg", "");
    const fs::path vrmat =
        WriteFile(folder / "oak.vrmat", Vrmat(VrmatBitmap("wood.jpg") + VrmatBitmap("maps/stone.jpg")));

    const WorkingFolder inside(working.Path());
    std::vector<fs::path> paths;
    Utils::extractMapPathsFromVRMat(vrmat, {folder.Path()}, paths);
    EXPECT_THAT(paths, ElementsAre(own, ""));
}

TEST_F(VrmatTest, PointsFoundBitmapsAtTheirCopies) {
    WriteFile(folder / "wood.jpg", "bytes");
    WriteFile(folder / "empty.jpg", "");
    const fs::path vrmat = WriteFile(folder / "oak.vrmat", Vrmat(VrmatBitmap("C:/old/wood.jpg") +
                                                                 VrmatBitmap("a/gone.jpg") + VrmatBitmap("empty.jpg")));
    options.relativePathsPrefix = "maps";

    // References change only with copying on: to the path from copyOf, or to the prefix and file
    // name. Without copying, the reference stays as written even when relative paths are chosen.
    const struct {
        bool copyMaps, absolutePaths;
        std::string reference;
    } cases[] = {{true, true, "/out/wood.jpg"}, {true, false, "maps/wood.jpg"}, {false, false, "C:/old/wood.jpg"}};
    for (const auto& c : cases) {
        options.copyMaps = c.copyMaps;
        options.absolutePaths = c.absolutePaths;
        // A bitmap that is missing or cannot be used has no copy.
        EXPECT_THAT(Content(vrmat),
                    AllOf(HasSubstr(">" + c.reference + "<"), HasSubstr(">a/gone.jpg<"), HasSubstr(">empty.jpg<")));
    }
}

TEST_F(VrmatTest, SwitchesBindingOffInEveryMaterial) {
    const std::string other = VrmatParameter("other", "1");
    // The first material already has the parameter and gets it changed in place; the second lacks
    // it and gets a new one in front.
    const std::string assets =
        VrmatAsset("/a", "material", other + VrmatParameter("bind_all_on", "1")) + VrmatAsset("/b", "material", other);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(Content(WriteFile(folder / "oak.vrmat", Vrmat(assets))).c_str()), tinyxml2::XML_SUCCESS);

    std::vector<std::string> parameters;
    for (auto* asset = doc.RootElement()->FirstChild(); asset; asset = asset->NextSibling()) {
        auto* list = asset->FirstChild()->FirstChild()->FirstChild();
        for (auto* p = list->FirstChildElement(); p; p = p->NextSiblingElement()) {
            parameters.push_back(p->Attribute("name") + std::string("=") + p->FirstChildElement()->GetText());
        }
    }
    EXPECT_THAT(parameters, ElementsAre("other=1", "bind_all_on=0", "bind_all_on=0", "other=1"));
}

TEST_F(VrmatTest, RenamesPluginsButNoFilesAndStaysWellFormedUtf8) {
    WriteFile(folder / "wood.jpg", "bytes");
    // The note mentions "/out" only within its text and so keeps it, while its Latin-1 byte
    // becomes UTF-8. The bitmap's new path starts with /out as well and must not be taken for a
    // plugin name.
    const std::string parameters = VrmatParameter("map", "/out/Bitmap") + VrmatParameter("note", "ch\xEAne /out");
    const fs::path vrmat = WriteFile(folder / "out.vrmat",
                                     Vrmat(VrmatAsset("/out/Diffuse", "BRDF", parameters) + VrmatBitmap("wood.jpg")));

    EXPECT_THAT(Content(vrmat, "R&D \"é\""),
                AllOf(HasSubstr("url=\"/R&amp;D &quot;é&quot;/Diffuse\""), HasSubstr(">/R&amp;D \"é\"/Bitmap<"),
                      HasSubstr(">chêne /out<"), HasSubstr(">/out/wood.jpg<")));
}

TEST_F(VrmatTest, AFileThatCannotBeReadGivesNothing) {
    for (const fs::path& vrmat : {folder / "missing.vrmat", WriteFile(folder / "cut.vrmat", "<vrmat><Asset")}) {
        const LogCapture log;
        std::vector<fs::path> paths;
        Utils::extractMapPathsFromVRMat(vrmat, {folder.Path()}, paths);
        EXPECT_TRUE(paths.empty());
        EXPECT_EQ(Content(vrmat), "");
        EXPECT_THAT(log.Text(), HasSubstr("Failed to open vrmat file " + vrmat.string()));
    }
}

TEST(Xml, RemovesCommentsAtEveryDepth) {
    tinyxml2::XMLDocument doc;
    // Two comments in a row catch a loop that loses its place when it deletes the node it stands
    // on.
    doc.Parse("<!--x--><a><!--x--><!--x--><b>kept<!--x--></b><!--x--></a>");
    Utils::XMLRemoveComments(&doc);
    EXPECT_THAT(Utils::XMLPrint(doc), AllOf(HasSubstr("<b>kept</b>"), Not(HasSubstr("<!--"))));
}

}  // namespace
