/*
 * Checks how files are found, listed, referred to and streamed, using real files in temporary
 * folders. The lookup test puts namesakes in several places, so that the returned path tells which
 * rule was applied. The stream test writes a file, closes it and reads it through the same IO
 * system.
 */
#include "VelmoraCore/util/FilePaths.h"
#include "VelmoraCore/util/MapFinder.h"
#include "VelmoraCore/util/UnicodeIOSystem.h"
#include "tests/support/Support.h"

using namespace Velmora;
using namespace Testing;

TEST(FilePaths, AMissingFileIsAValidPathButAnOverlongNameIsNot) {
    const TemporaryFolder folder;
    boost::system::error_code ec;
    // Valid here means usable as a path: the error code still tells that nothing is there.
    EXPECT_TRUE(Utils::IsPathValid(folder / "missing.png", ec));
    EXPECT_EQ(ec, boost::system::errc::no_such_file_or_directory);
    // 300 characters exceed the 255 that common file systems allow in a name.
    EXPECT_FALSE(Utils::IsPathValid(folder / std::string(300, 'x'), ec));
}

TEST(FilePaths, ListsFoldersDownToADepthPastFilesAndBrokenLinks) {
    const TemporaryFolder root;
    WriteFile(root / "a/b/c/d/file", "");
    WriteFile(root / "a/file", "");
    // This link leads to itself, so following it ends in an error and not in a folder.
    fs::create_symlink("loop", root / "loop");
    fs::create_symlink("nowhere", root / "dangling");

    // Depth 3 stops before a/b/c/d, and depth 0 still gives the first level.
    EXPECT_THAT(Utils::ListDirectories(root.Path(), 3), testing::ElementsAre(root / "a", root / "a/b", root / "a/b/c"));
    EXPECT_THAT(Utils::ListDirectories(root.Path(), 0), testing::ElementsAre(root / "a"));
}

TEST(FilePaths, FindsAFileAsGivenThenBelowTheBaseThenByItsNameInAnyCaseButNotInTheWorkingFolder) {
    const TemporaryFolder base, elsewhere;
    for (const fs::path& file : {base / "wood.png", base / "tex/wood.png", base / "Tex/Oak.png", base / "Pine.png",
                                 elsewhere / "wood.png", elsewhere / "tex/stone.png"}) {
        WriteFile(file, "");
    }
    const WorkingFolder inside(elsewhere.Path());

    // "old/wood.png" falls back to the bare name. "/tex/wood.png" is absolute, so it is not taken
    // as tex/wood.png below the base and ends at the base's own wood.png too.
    const std::pair<fs::path, fs::path> cases[] = {
        {elsewhere / "wood.png", elsewhere / "wood.png"},
        {"tex/wood.png", base / "tex/wood.png"},
        {"wood.png", base / "wood.png"},
        {"old/wood.png", base / "wood.png"},
        {"/tex/wood.png", base / "wood.png"},
        {"TEX/OAK.PNG", base / "Tex/Oak.png"},
        {"C:/Pines/PINE.png", base / "Pine.png"},
        {"tex/stone.png", ""},
    };
    MapFinder finder({base.Path()});
    for (const auto& [given, found] : cases) EXPECT_EQ(Utils::ConsolidateFilePath(finder, given), found);
}

TEST(FilePaths, RelativeReferencesAreThePrefixAndTheFileName) {
    Options options;
    EXPECT_EQ(Utils::FormatPath(options, "/a/wood.png").string(), "/a/wood.png");
    options.absolutePaths = false;
    // A prefix whose only separators are backslashes is joined by a backslash; one with a slash in
    // it, or with no separator, is joined by a slash.
    const std::pair<const char*, const char*> cases[] = {
        {"", "wood.png"},
        {"maps", "maps/wood.png"},
        {"maps/", "maps/wood.png"},
        {R"(C:\tex)", R"(C:\tex\wood.png)"},
        {R"(C:\tex\)", R"(C:\tex\wood.png)"},
        {R"(C:\tex/maps)", R"(C:\tex/maps/wood.png)"},
    };
    for (const auto& [prefix, expected] : cases) {
        options.relativePathsPrefix = prefix;
        EXPECT_EQ(Utils::FormatPath(options, "/a/wood.png").string(), expected);
    }
}

TEST(UnicodeIOSystem, WritesReadsAndSeeksAfterTheEnd) {
    const TemporaryFolder folder;
    const fs::path file = folder / "chêne 木.obj";
    UnicodeIOSystem system;
    using Stream = std::unique_ptr<Assimp::IOStream>;

    EXPECT_FALSE(system.Exists(file.c_str()));
    EXPECT_EQ(system.Open(file.c_str(), "rb"), nullptr);
    EXPECT_EQ(system.Open(folder.Path().c_str(), "rb"), nullptr);
    {
        const Stream written(system.Open(file.c_str(), "wt"));
        EXPECT_EQ(written->FileSize(), 0u);
        EXPECT_EQ(written->Write("0123456789", 2, 5), 5u);
        EXPECT_EQ(written->FileSize(), 0u) << "measured once";
    }

    const Stream stream(system.Open(file.c_str(), "rb"));
    char bytes[400] = {};
    EXPECT_EQ(stream->FileSize(), 10u);
    // Ten bytes hold two whole items of four, and having run into the end must not stop the seek
    // that follows.
    EXPECT_EQ(stream->Read(bytes, 4, 100), 2u);
    // The negative offset passes through size_t and has to arrive as -4, which gives 10 - 4 = 6.
    EXPECT_EQ(stream->Seek(static_cast<size_t>(-4), aiOrigin_END), aiReturn_SUCCESS);
    EXPECT_EQ(stream->Tell(), 6u);
    EXPECT_EQ(stream->Read(bytes, 1, 1), 1u);
    EXPECT_EQ(bytes[0], '6');
    EXPECT_EQ(stream->Seek(static_cast<size_t>(-40), aiOrigin_CUR), aiReturn_FAILURE);
}
