/*
 * Checks the version reading, updating and texture extraction of FBX files, mostly by what is
 * returned when a step fails: the largest int, the given path or false.
 */
#include <limits>

#include "VelmoraCore/util/Fbx.h"
#include "tests/support/FbxText.h"
#include "tests/support/Support.h"

namespace Velmora::Utils {
namespace {

using namespace Testing;
using testing::HasSubstr;
using testing::MatchesRegex;

TEST(Fbx, AFileThatCannotBeOpenedGivesTheFallbacks) {
    const TemporaryFolder folder;
    for (const fs::path& path : {folder / "missing.fbx", WriteFile(folder / "empty.fbx", ""), folder.Path()}) {
        const LogCapture log;
        EXPECT_EQ(GetFBXVersion(path), std::numeric_limits<int>::max());
        EXPECT_EQ(UpdateFBXFile(path), path);
        EXPECT_FALSE(ExtractEmbeddedTexturesFromFBX(path));
        // One message for each of the three calls.
        EXPECT_THAT(log.Text(), MatchesRegex("(error: FbxImporter::Initialize\\(\\) failed: [^\n]+\n){3}"));
    }
}

TEST(Fbx, UpdatingGivesACopyOfVersion73OrTheInput) {
    const TemporaryFolder folder;
    const std::string text = FbxText(6100, Fbx6Squares("a"), "");
    const fs::path old = WriteFile(folder / "old.fbx", text);
    {
        const LogCapture log;
        const fs::path copy = UpdateFBXFile(old);
        EXPECT_EQ(GetFBXVersion(old), 6);
        EXPECT_EQ(GetFBXVersion(copy), 7);
        EXPECT_THAT(log.Text(), HasSubstr("FBX file version: 6.1.0\ninfo: FBX file version: 7.3.0"));
        fs::remove(copy);
    }
    // One file is cut off in the middle, the other states version 5800; both paths come back as
    // they were given.
    for (const std::string& unusable : {text.substr(0, text.size() / 2), FbxText(5800, Fbx6Squares("a"), "")}) {
        const fs::path path = WriteFile(folder / "unusable.fbx", unusable);
        EXPECT_EQ(UpdateFBXFile(path), path);
    }
    // The same file was updated above, so only the lack of room can make the update fall back to
    // it.
    const FullDisk fullDisk(100);
    EXPECT_EQ(UpdateFBXFile(old), old);
}

}  // namespace
}  // namespace Velmora::Utils
