/*
 * Runs VrmeshExporter with small shell scripts in place of the real converter and checks the file,
 * the log and the error codes. The fixture redirects TMPDIR to a folder of its own, and its Export
 * checks after each run, failed or not, that nothing is left there. The target starts with old
 * content, which shows whether a failure touched it.
 */
#include <cstdlib>
#include <fstream>

#include "VelmoraCore/export/VrmeshExporter.h"
#include "apputil/Paths.h"
#include "tests/support/Converter.h"
#include "tests/support/Scenes.h"

using namespace Testing;
using namespace Velmora;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

/// With a temporary folder of its own for the system's, whose name a shell would trip over.
struct Vrmesh : testing::Test {
    Vrmesh() {
        fs::create_directory(scratch);
        setenv("TMPDIR", scratch.c_str(), 1);
    }
    // The body runs before the members are destroyed, so TMPDIR stops naming scratch before that
    // folder is removed.
    ~Vrmesh() override { setenv("TMPDIR", folder.Path().parent_path().c_str(), 1); }

    bool Export(const fs::path& tool) {
        // Codes from an earlier run would otherwise be counted with those of this one.
        errors.errors = {};
        const bool exported = VrmeshExporter(tool, errors).ExportAssimp(*MakeScene({Triangle()}), target);
        EXPECT_THAT(ListFolder(scratch), IsEmpty());
        return exported;
    }

    // Has to come before scratch and target, which are built from it: members are initialised in
    // the order of their declaration.
    TemporaryFolder folder;
    fs::path scratch = folder / "a \"b\" $(c) 'd'";
    fs::path target = WriteFile(folder / "chair.vrmesh", "old");
    fs::path installed = BrennickUtil::Paths::InAppDataDir("ply2vrmesh.bin");
    ErrorQueue errors;
};

TEST_F(Vrmesh, AcceptsOnlyFilesWithTheConvertersNames) {
    const VrmeshExporter exporter(errors);
    EXPECT_TRUE(exporter.CheckExternalToolPath(WriteFile(folder / "ply2vrmesh", "")));
    EXPECT_TRUE(exporter.CheckExternalToolPath(WriteFile(folder / "ply2vrmesh.bin", "")));

    fs::create_directories(folder / "folder/ply2vrmesh");
    // PLY2VRMESH gets a folder of its own, since a file system that ignores case would take it for
    // the first file.
    for (const fs::path& path : {WriteFile(folder / "ply2vrmesh.exe", ""), WriteFile(folder / "upper/PLY2VRMESH", ""),
                                 folder / "folder/ply2vrmesh", folder / "missing/ply2vrmesh", fs::path()}) {
        EXPECT_FALSE(exporter.CheckExternalToolPath(path)) << path;
    }
}

TEST_F(Vrmesh, FindsNoConverterWhereNoVrayIsInstalled) {
    if (fs::exists("/Applications")) GTEST_SKIP() << "V-Ray may be installed here";
    const LogCapture log;
    EXPECT_EQ(VrmeshExporter(errors).LocateExternalTool(), fs::path());
    // A tool that is not found is worth a warning in the log but no queued error.
    EXPECT_THAT(log.Text(), HasSubstr("warning: Could not locate the ply2vrmesh tool"));
    EXPECT_THAT(errors.errors, IsEmpty());
}

TEST_F(Vrmesh, RunsItsOwnCopyOfTheConverterOnAnObjFile) {
    const LogCapture log;
    // More output than a pipe holds, so that waiting before reading would hang.
    ASSERT_TRUE(Export(WriteConverter(folder / "ply2vrmesh", R"(seq 30000; cp "$1" "$2")")));
    EXPECT_THAT(ReadFile(target), HasSubstr("v 0 10 0"));
    // The numbers 1 to 30000 with their line ends come to 168894 bytes, more than the usual 64 KiB
    // of a pipe. The last two show that the log got the end as well.
    EXPECT_THAT(log.Text(), HasSubstr("29999\n30000\n"));

    std::ifstream file((folder / "ply2vrmesh.arguments").string());
    std::vector<fs::path> arguments;
    for (std::string line; std::getline(file, line);) arguments.push_back(line);
    ASSERT_EQ(arguments.size(), 3);
    // The program that ran is the installed copy, not the file passed in.
    EXPECT_EQ(arguments[0], installed);
    EXPECT_EQ(arguments[1].extension(), ".obj");
    EXPECT_EQ(arguments[2].extension(), ".vrmesh");
    EXPECT_EQ(arguments[1].parent_path().parent_path(), scratch);
}

TEST_F(Vrmesh, LeavesAConverterThatIsTheCopyInPlace) {
    fs::create_hard_link(WriteConverter(installed), folder / "link");
    EXPECT_TRUE(Export(installed.parent_path() / "." / installed.filename()));
    // The hard link holds on to the original file, so this fails if the converter was deleted and
    // written anew under its name, even with the same bytes.
    EXPECT_TRUE(fs::equivalent(installed, folder / "link"));
}

TEST_F(Vrmesh, AFailureKeepsTheOldFile) {
    // The codes in the text are raw wait statuses: exit code 1 sits in the second byte and reads
    // as 1 * 256 = 256, while death by signal 9 reads as plain 9. The idle converter ends well but
    // writes nothing, which counts as a failure too.
    const struct {
        fs::path tool;
        int code;
        std::string details;
    } cases[] = {
        {folder / "missing/ply2vrmesh", 81, (folder / "missing/ply2vrmesh").string()},
        {WriteConverter(folder / "fails/ply2vrmesh", R"(echo half > "$2"; exit 1)"), 83,
         "process returned error code 256"},
        {WriteConverter(folder / "dies/ply2vrmesh", "kill -9 $$"), 83, "process returned error code 9"},
        {WriteFile(folder / "garbage/ply2vrmesh", "no program"), 83, "cannot create process"},
        {WriteConverter(folder / "idle/ply2vrmesh", "true"), 80, ".vrmesh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_FALSE(Export(c.tool));
        ASSERT_THAT(Codes(errors.errors), ElementsAre(c.code));
        EXPECT_THAT(errors.errors.front().details, HasSubstr(c.details));
        EXPECT_EQ(ReadFile(target), "old");
    }
}

}  // namespace
