/*
 * Runs the same cycle of load, simplify, export and clear over an OBJ, an FBX and an SKP file in
 * one session, and compares the process after ten warm-up rounds with the process after ten more.
 * Extra descriptors, leftover temporary files or heap growth beyond a small slack fail the test.
 * The fixture points TMPDIR at a folder of its own, so that whatever stays behind can be listed.
 */
#include <cstdlib>

#include "tests/VelmoraCore/session/Conversion.h"
#include "tests/support/Converter.h"
#include "tests/support/FbxText.h"
#include "tests/support/Torus.h"

namespace Velmora {
namespace {

using namespace Testing;

struct Endurance : testing::Test, Conversion {
    Endurance() {
        setenv("TMPDIR", scratch.Path().c_str(), 1);
        session.options.ply2vrmeshPath = WriteConverter(folder / "ply2vrmesh");
    }
    // Runs while scratch still exists, since members are destroyed after this body.
    ~Endurance() override { setenv("TMPDIR", scratch.Path().parent_path().c_str(), 1); }

    void Convert(const fs::path& file) {
        ASSERT_TRUE(Load(file));
        GetImport().WarmUpSimplification(true, true);
        EXPECT_TRUE(GetImport().GetSimplifiedMeshes(0.5f, true, true));
        session.modifiers.simplificationLevel = 0.5f;
        session.modifiers.proxyPlaceholder = ProxyPlaceholder::SimplifiedGeometry;
        session.modifiers.proxyEnscape = session.modifiers.proxyThea = session.modifiers.proxyVray = true;
        EXPECT_TRUE(Export());
        EXPECT_THAT(Errors(), testing::IsEmpty());
        session.Clear();
    }

    TemporaryFolder scratch;
};

TEST_F(Endurance, RoundsOfWorkLeaveNoMemoryFilesOrDescriptors) {
    WriteImage(folder / "wood.tga", 64, 64);
    WriteFile(folder / "ring.mtl", "newmtl wood\nmap_Kd wood.tga\n");
    const fs::path obj = Torus(300).WriteObj(folder / "ring.obj", "mtllib ring.mtl\nusemtl wood\n");
    const fs::path fbx =
        WriteFile(folder / "old.fbx", FbxText(6100, Fbx6Squares("a"), Fbx6Connect("Model::a", "Model::Scene")));
    // Exported once up front, because the output becomes the SKP input of the rounds.
    ASSERT_TRUE(Load(obj) && Export());
    // Away from its image, so that each load unpacks it.
    const fs::path skp = WriteFile(folder / "alone/ring.skp", ReadFile(output));

    const auto work = [&](int rounds) {
        while (rounds-- > 0) {
            for (const fs::path& file : {obj, fbx, skp}) Convert(file);
        }
    };
    // Lets caches fill before the baseline is taken.
    work(10);
    const size_t heap = HeapInUse();
    const size_t descriptors = ListFolder("/proc/self/fd").size();

    work(10);
    EXPECT_EQ(ListFolder("/proc/self/fd").size(), descriptors);
    EXPECT_THAT(ListFolder(scratch.Path()), testing::IsEmpty());
    // May end the test here, so the checks that need no heap figure come first.
    SKIP_WITHOUT_HEAP_MEASURE();
    // The allocator's caches count as in use, and take a while to fill.
    constexpr size_t slack = 50'000;
    EXPECT_LE(HeapInUse(), heap + slack);
}

}  // namespace
}  // namespace Velmora
