/*
 * Feeds ExtractMedia small text documents with embedded videos and checks which files appear in
 * model.fbm. Each test gets its own temporary folder; the fixture only names the media folder in
 * it, so a test that needs it beforehand has to make it. Content travels as base64, and the tests
 * read back the decoded bytes.
 */
#include "platform/fbx/Media.h"
#include "platform/fbx/Reader.h"
#include "tests/support/FbxText.h"
#include "tests/support/Support.h"

namespace Fbx {
namespace {

using namespace Testing;
using testing::ElementsAre;

constexpr std::string_view abc = "YWJj";
constexpr std::string_view xyz = "eHl6";

class FbxMedia : public testing::Test {
protected:
    void Extract(const std::string& videos) { ExtractMedia(ReadDocument(FbxText(7400, videos, "")), media); }

    TemporaryFolder folder;
    const fs::path media = folder / "model.fbm";
};

TEST_F(FbxMedia, KeepsOnlyTheLastElementOfEachName) {
    // Both "../a.png" and "maps/a.png" shrink to a.png, so four videos give three files and
    // nothing lands beside model.fbm.
    Extract(FbxVideo("a", "../a.png", abc) + FbxVideo("b", "..\\..\\b.png", xyz) +
            FbxVideo("c", (folder / "c.png").string(), abc) + FbxVideo("again", "maps/a.png", abc));
    EXPECT_THAT(ListFolder(folder.Path()), ElementsAre("model.fbm"));
    EXPECT_THAT(ListFolder(media), ElementsAre("a.png", "b.png", "c.png"));
    EXPECT_EQ(ReadFile(media / "b.png"), "xyz");
}

TEST_F(FbxMedia, MakesNoFolderWithoutContent) {
    Extract(FbxVideo("empty", "a.png", "") + Fbx6Object("Video", "linked", "RelativeFilename: \"b.png\""));
    EXPECT_FALSE(fs::exists(media));
}

TEST_F(FbxMedia, LeavesAnIdenticalFileAloneAndReplacesAStaleOne) {
    // The old timestamp would change if the identical file were written again.
    fs::last_write_time(WriteFile(media / "same.png", "abc"), 1000);
    WriteFile(media / "stale.png", "old");
    Extract(FbxVideo("a", "same.png", abc) + FbxVideo("b", "stale.png", abc));
    EXPECT_EQ(fs::last_write_time(media / "same.png"), 1000);
    EXPECT_EQ(ReadFile(media / "stale.png"), "abc");
}

TEST_F(FbxMedia, NeverWritesThroughALink) {
    const fs::path victim = WriteFile(folder / "elsewhere/a.png", "mine");
    fs::create_directory_symlink(victim.parent_path(), media);
    EXPECT_THROW(Extract(FbxVideo("a", "a.png", abc)), std::runtime_error);

    // Removing the link leaves its target in place, so the second half can test a linked file
    // inside a real folder.
    fs::remove(media);
    fs::create_directory(media);
    fs::create_symlink(victim, media / "a.png");
    Extract(FbxVideo("a", "a.png", abc));
    EXPECT_EQ(ReadFile(media / "a.png"), "abc");
    EXPECT_EQ(ReadFile(victim), "mine");
}

TEST_F(FbxMedia, ReportsWhatItCannotWriteAndGoesOn) {
    fs::create_directories(media / "folder.png");
    // The last name clashes with first.png but carries other bytes; the earlier content stays.
    for (const char* name : {"..", "folder.png", "other/first.png"}) {
        const std::string videos =
            FbxVideo("a", "first.png", abc) + FbxVideo("b", name, xyz) + FbxVideo("c", "last.png", abc);
        EXPECT_THROW(Extract(videos), std::runtime_error) << name;
        EXPECT_EQ(ReadFile(media / "first.png"), "abc") << name;
        // A successful removal proves that the video after the failing one was written, and clears
        // it for the next round.
        EXPECT_TRUE(fs::remove(media / "last.png")) << name;
    }
}

}  // namespace
}  // namespace Fbx
