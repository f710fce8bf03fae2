/*
 * Exercises the file helpers against real folders on disk: atomic writes, shortened names, path
 * cleaning and folder creation. Each test that touches the disk works in a TemporaryFolder of its
 * own, and several list that folder afterwards, so a leftover fails as surely as wrong contents.
 * The tests of relative paths also hold a WorkingFolder, since such paths resolve against the
 * current directory.
 */
#include <sys/stat.h>

#include "apputil/AtomicFile.h"
#include "apputil/Files.h"
#include "apputil/StringUtil.h"
#include "tests/support/Support.h"

using namespace BrennickUtil;
using namespace Testing;
using testing::ElementsAre;

TEST(AtomicFile, ReplacesTheTargetOnlyOnCommitAndKeepsItsPermissions) {
    const TemporaryFolder folder;
    const fs::path target = WriteFile(folder / "file", "old");
    fs::permissions(target, fs::owner_read | fs::owner_write);

    // The unnamed AtomicFile is destroyed at the end of this statement without a Commit, so its
    // bytes must not reach the target.
    AtomicFile(target).Write("abandoned");
    EXPECT_EQ(ReadFile(target), "old");

    WriteFileAtomically(target, "new");
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::owner_read | fs::owner_write);
    EXPECT_THAT(ListFolder(folder.Path()), ElementsAre("file"));
}

TEST(AtomicFile, NamesNothingInTheFolderUntilItIsWhole) {
    for (const bool openedByName : {false, true}) {
        const TemporaryFolder folder;
        AtomicFile file(folder / "file", openedByName);
        file.Write("half");
        // A process killed now leaves what the folder lists.
        EXPECT_EQ(ListFolder(folder.Path()).size(), openedByName ? 1u : 0u) << openedByName;
        file.Write(" and the rest");
        file.Commit();
        EXPECT_THAT(ListFolder(folder.Path()), ElementsAre("file"));
        EXPECT_EQ(ReadFile(folder / "file"), "half and the rest");
    }
}

TEST(AtomicFile, AFailureLeavesEverythingAsItWas) {
    const TemporaryFolder folder;
    const fs::path target = WriteFile(folder / "file", "old");
    // A pipe exists under its name but is no regular file, so opening it as a target must be
    // refused, and it must still be listed at the end.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);

    EXPECT_THROW(AtomicFile(folder / "missing/file"), fs::filesystem_error);
    EXPECT_THROW(AtomicFile(folder / "pipe"), fs::filesystem_error);
    {
        const FullDisk disk(4);
        EXPECT_THROW(WriteFileAtomically(target, "too long"), fs::filesystem_error);
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_THAT(ListFolder(folder.Path()), ElementsAre("file", "pipe"));
}

TEST(Files, AFittingNameIsCutAtACharacterAndKeepsLongNamesApart) {
    const std::string ending = "_fullGeometry.skp";
    EXPECT_EQ(FittingFileName("model", ending), "model_fullGeometry.skp");
    // The ending has 17 bytes, which leaves 238 for the letters: together 255, the longest name
    // that must come back unchanged.
    const std::string longest(255 - ending.size(), 'x');
    EXPECT_EQ(FittingFileName(longest, ending), longest + ending);

    std::string accents;
    for (int i = 0; i < 126; ++i) accents += "\xC3\xA9";  // 252 bytes, and the cut falls within a character.
    // The sources differ only in their last byte, which lies past the cut, yet the shortened names
    // must differ.
    const std::string shortened[] = {FittingFileName(accents + "1", ending), FittingFileName(accents + "2", ending)};
    for (const std::string& name : shortened) {
        EXPECT_LE(name.size(), 255u) << name;
        EXPECT_TRUE(name.ends_with(ending)) << name;
        // ToValidUtf8 rewrites a character cut in half, so an unchanged name proves that the cut
        // fell between characters.
        EXPECT_EQ(ToValidUtf8(name), name);
    }
    EXPECT_NE(shortened[0], shortened[1]);
    EXPECT_TRUE(shortened[0].starts_with(accents.substr(0, 200)));

    // A name beside a file of the longest name can still be made in a folder.
    const TemporaryFolder folder;
    WriteFile(folder / FittingFileName(std::string(251, 'y'), ending), "");
}

TEST(Files, TheLastPathElementNeverLeavesAFolder) {
    using namespace std::string_view_literals;
    // Slash and backslash both separate. An element that is empty or ".." gives an empty name, and
    // so does "..\0.png", where the suffix sv keeps the bytes after the zero.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"wood.png", "wood.png"},
        {"../../wood.png", "wood.png"},
        {R"(C:\maps/old\wood.png)", "wood.png"},
        {"maps/", ""},
        {R"(maps\..)", ""},
        {"..\0.png"sv, ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(LastPathElement(path), name) << path;
}

TEST(Files, APlainPathNamesWhatTheFileSystemWould) {
    const TemporaryFolder root;
    fs::create_directories(root / "a/b");
    fs::create_directory_symlink(root / "a/b", root / "link");
    fs::create_symlink(root / "nowhere", root / "broken");
    const WorkingFolder working(root.Path());

    // A ".." may cancel the name before it only if that is no link: link leads to a/b, so
    // "link/.." is a and not the root. A broken link leads nowhere that could be looked up, so its
    // ".." stays.
    const std::pair<fs::path, fs::path> cases[] = {
        {"./table.skp", "table.skp"},
        {"../table.skp", "../table.skp"},
        {"../../x/../table.skp", "../../table.skp"},
        {"out/./x.skp", "out/x.skp"},
        {"a/../b.skp", "b.skp"},
        {"missing/../b.skp", "b.skp"},
        {"a/b/", "a/b"},
        {".", "."},
        {"./..", ".."},
        {"a/..", "."},
        {"", ""},
        {"/..", "/"},
        {root / "a/./b/../../c", root / "c"},
        {"link/../x.skp", root / "a/x.skp"},
        {"link/./..", root / "a"},
        {"broken/../x.skp", "broken/../x.skp"},
    };
    for (const auto& [path, plain] : cases) EXPECT_EQ(PlainPath(path), plain) << path;
}

TEST(Files, FoldersAreCreatedByAnyPathThatNamesThem) {
    const TemporaryFolder root;
    const WorkingFolder working(root.Path());
    // "new/deeper/.." names new, but deeper must be created as well for the path to resolve.
    for (const char* folder : {"", ".", "..", "./.", "../..", "new/.", "new/deeper/..", "other/./deep"}) {
        EXPECT_NO_THROW(CreateFolders(folder)) << folder;
    }
    EXPECT_THAT(ListFolder(root.Path()), ElementsAre("new", "other"));
    EXPECT_TRUE(fs::is_directory(root / "new/deeper") && fs::is_directory(root / "other/deep"));

    WriteFile(root / "file", "");
    EXPECT_THROW(CreateFolders("file/."), fs::filesystem_error);
}

TEST(Files, ATemporaryFolderIsPrivateAndGoesWithItsLastOwner) {
    auto first = std::make_unique<TemporaryFolder>();
    const fs::path file = WriteFile(*first / "deep/file", "x");
    {
        const TemporaryFolder second(std::move(*first));
        // The folder now belongs to second, so destroying the moved-from owner must not delete it.
        first.reset();
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(fs::status(second.Path()).permissions(), fs::owner_all);
    }
    EXPECT_FALSE(fs::exists(file.parent_path().parent_path()));
}
