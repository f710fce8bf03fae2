/*
 * Exports a model whose materials refer to same-named, vanished and unusable maps, then reads the
 * written files back and follows each image name in them. The cases combine what already lies at
 * the target, whether maps are copied, the working folder and one or two exports. For each
 * combination the test checks the warnings, the exact list of output files, and that each material
 * in the SKP files leads to the bytes of its own map. Decoy images of the same names make a lookup
 * through the working folder visible.
 */
#include <optional>

#include "platform/sketchup/file/SkpFile.h"
#include "tests/VelmoraCore/session/Conversion.h"
#include "tests/support/SavedModel.h"

using namespace Velmora;
using namespace Testing;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// What lies at "wood.png" in the output folder before the first export.
enum class AtTarget { Nothing, FileOfTheUsers, CopyOfAnEarlierExport };

TEST(MapCopies, EveryFileThatAnExportNamesIsOneThatItWroteOrFound) {
    // Three materials have different maps of the same file name. The other three have maps that
    // cannot be used at export: one deleted after loading, one that never existed and one that is
    // a folder.
    const std::string mtl =
        "newmtl a\nmap_Kd a/wood.png\nnewmtl b\nmap_Kd b/wood.png\nnewmtl c\nmap_Kd c/wood.png\n"
        "newmtl gone\nmap_Kd gone.png\nnewmtl missing\nmap_Kd missing.png\nnewmtl folder\nmap_Kd folder.png\n";
    const std::string obj = "mtllib in.mtl\nusemtl a\n" + BoxObj();

    // The expected image files at the target. Maps a and b need a copy each, while c shares that
    // of b, hence two names. A user's file keeps "wood.png", so the copies move on to "wood_2.png"
    // and "wood_3.png". An earlier copy with the bytes of b is used again, so only a needs a new
    // name.
    const struct {
        AtTarget atTarget;
        bool copyMaps;
        std::vector<std::string> files;
    } cases[] = {
        {AtTarget::Nothing, false, {}},
        {AtTarget::Nothing, true, {"wood.png", "wood_2.png"}},
        {AtTarget::FileOfTheUsers, false, {"wood.png"}},
        {AtTarget::FileOfTheUsers, true, {"wood.png", "wood_2.png", "wood_3.png"}},
        {AtTarget::CopyOfAnEarlierExport, false, {"wood.png"}},
        {AtTarget::CopyOfAnEarlierExport, true, {"wood.png", "wood_2.png"}},
    };
    for (const auto& c : cases) {
        for (const bool changeWorkingFolder : {false, true}) {
            // The expected files are the same for one export and two, so the second has to reuse
            // the copies of the first instead of numbering new ones.
            for (const int exports : {1, 2}) {
                SCOPED_TRACE(::testing::Message() << static_cast<int>(c.atTarget) << " copyMaps " << c.copyMaps
                                                  << " working folder " << changeWorkingFolder << ", " << exports);
                Conversion conversion;
                const fs::path& folder = conversion.folder.Path();
                // What the references of each material must lead to; c holds the bytes of b.
                const std::map<std::string, std::string> bytesOf = {
                    {"a", ReadFile(WriteImage(folder / "a/wood.png", 4))},
                    {"b", ReadFile(WriteImage(folder / "b/wood.png", 8))},
                    {"c", ReadFile(WriteImage(folder / "c/wood.png", 8))}};
                WriteImage(folder / "gone.png");
                fs::create_directory(folder / "folder.png");
                WriteFile(folder / "in.mtl", mtl);
                const fs::path atTarget = conversion.outputFolder / "wood.png";
                if (c.atTarget == AtTarget::FileOfTheUsers) WriteFile(atTarget, "mine");
                if (c.atTarget == AtTarget::CopyOfAnEarlierExport) WriteFile(atTarget, bytesOf.at("b"));
                conversion.session.options.copyMaps = c.copyMaps;
                conversion.session.modifiers.proxyEnscape = conversion.session.modifiers.proxyThea = true;
                conversion.session.modifiers.proxyPlaceholder = ProxyPlaceholder::FullGeometry;

                ASSERT_TRUE(conversion.Load("in.obj", obj));
                // The map was there during loading, so only the export can notice that it is gone.
                fs::remove(folder / "gone.png");
                // Namesakes of every map, none of which may be taken.
                TemporaryFolder elsewhere;
                for (const char* name :
                     {"a/wood.png", "b/wood.png", "wood.png", "gone.png", "missing.png", "folder.png"}) {
                    // Size 2 differs from the sizes 4 and 8 of the real maps, so a decoy taken by
                    // mistake fails the comparison of bytes.
                    WriteImage(elsewhere / name, 2);
                }
                // Declared after `elsewhere`, so it is destroyed before the folder it points to.
                std::optional<WorkingFolder> inside;
                if (changeWorkingFolder) inside.emplace(elsewhere.Path());
                // Warnings from loading are dropped, as only those of the exports are counted.
                conversion.session.errors.warnings = {};

                std::vector<std::string> warned;
                for (int i = 0; i < exports; ++i) {
                    ASSERT_TRUE(conversion.Export());
                    // Draining the queue through the reference leaves it empty for the next
                    // export.
                    for (auto& queue = conversion.session.errors.warnings; !queue.empty(); queue.pop()) {
                        EXPECT_EQ(queue.front().code, ErrorCode::MapFileNotFound);
                        warned.push_back(fs::path(queue.front().details).filename().string());
                    }
                }
                std::vector<std::string> expectedWarnings;
                for (int i = 0; i < exports; ++i) {
                    // One warning for each unusable map and export, although an export writes
                    // several files that use the material: two exports give six.
                    expectedWarnings.insert(expectedWarnings.end(), {"folder.png", "gone.png", "missing.png"});
                }
                // The order of the warnings does not matter, only their names and number.
                std::ranges::sort(warned);
                std::ranges::sort(expectedWarnings);
                EXPECT_EQ(warned, expectedWarnings);

                std::vector<std::string> files = c.files;
                files.insert(files.end(), {"out.skp", "out_fullGeometry.skp", "out_thea", "out_thea.xml"});
                std::ranges::sort(files);
                EXPECT_THAT(ListFolder(conversion.outputFolder.Path()), ElementsAreArray(files));

                // A name without a folder is that of a copy beside the output.
                const auto resolve = [&](const fs::path& name) {
                    return name.has_parent_path() ? name : conversion.outputFolder / name;
                };
                for (const char* file : {"out.skp", "out_fullGeometry.skp"}) {
                    const auto model = skp::ReadSkpFile(conversion.outputFolder / file);
                    for (const auto& material : model->materials) {
                        const auto named = NamedImages(*material);
                        // The part after the last underscore: "x_a" gives "a". Without an
                        // underscore, rfind returns npos, and adding 1 wraps to 0, which keeps the
                        // whole name.
                        const std::string own = material->name.substr(material->name.rfind('_') + 1);
                        // A material whose map could not be used, or that never had one, must not
                        // name an image at all.
                        if (!bytesOf.contains(own)) {
                            EXPECT_THAT(named, testing::IsEmpty()) << material->name;
                            continue;
                        }
                        EXPECT_FALSE(named.empty()) << material->name;
                        for (const fs::path name : named) {
                            ASSERT_TRUE(fs::is_regular_file(resolve(name)))
                                << file << " " << material->name << " " << name;
                            EXPECT_EQ(ReadFile(resolve(name)), bytesOf.at(own)) << material->name << " " << name;
                        }
                    }
                }
                // The XML is searched as plain text, without telling which material a name belongs
                // to, so only the existence of the file is checked.
                for (const fs::path name : NamedImages(ReadFile(conversion.outputFolder / "out_thea.xml"))) {
                    EXPECT_TRUE(fs::is_regular_file(resolve(name))) << name;
                }
                if (c.atTarget == AtTarget::FileOfTheUsers) {
                    EXPECT_EQ(ReadFile(atTarget), "mine");
                }
                EXPECT_THAT(conversion.Errors(), testing::IsEmpty());
            }
        }
    }
}

}  // namespace
