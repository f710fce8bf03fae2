/*
 * Writes small FBX texts, runs them and assimp's own sample models through ReadDocument() and
 * CheckSafeForAssimp(), and compares the verdicts. Chain() makes object trees of a chosen depth,
 * and Verdict() turns the outcome into text, so that accepted and refused files fit in one table.
 */
#include "platform/fbx/Check.h"
#include "platform/fbx/Reader.h"
#include "tests/support/FbxText.h"
#include "tests/support/Support.h"

namespace Fbx {
namespace {

using testing::HasSubstr;

/// Objects numbered from 1, each connected `copies` times to the one before it, the first to the root.
std::string Chain(std::string_view kind, size_t length, std::string connections = "", int copies = 1) {
    // Connections passed in come before those of the chain, so a reader that follows the order
    // meets a short cut first. Object 1 hangs on 0, the root, so `length` is also the depth.
    std::string objects;
    for (size_t id = 1; id <= length; ++id) {
        objects += fmt::format("{}: {}, \"a\", \"\" {{}}\n", kind, id);
        for (int copy = 0; copy < copies; ++copy) connections += fmt::format("C: \"OO\", {}, {}\n", id, id - 1);
    }
    return Testing::FbxText(7400, objects, connections);
}

// Turns just a FormatError into a verdict, from the reading or the check; any other exception
// fails the test.
std::string Verdict(const std::string& file) try {
    CheckSafeForAssimp(ReadDocument(file));
    return "safe";
} catch (const FormatError& error) {
    return error.what();
}

TEST(FbxCheck, RefusesOnlyConnectionsThatAssimpCannotFollow) {
    // With two links per level the number of paths doubles each time: 2^5 = 32 for five objects is
    // accepted, 2^100 for a hundred is not. Links of type OP do not make an ancestor.
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"deepest tree", Chain("Model", maxObjectDepth), "safe"},
        {"deeper tree", Chain("Model", maxObjectDepth + 1), "too deeply"},
        {"deep, but first met by a short cut", Chain("Model", maxObjectDepth + 9, "C: \"OO\", 99, 0\n"), "too deeply"},
        {"deep materials", Chain("Material", 20'000), "too deeply"},
        {"cycle", Chain("Model", 3, "C: \"OO\", 1, 3\n"), "own ancestor"},
        {"own parent", Chain("Model", 1, "C: \"OO\", 1, 1\n"), "own ancestor"},
        {"looks at its child", Chain("Model", 2, "C: \"OP\", 1, 2, \"LookAtProperty\"\n"), "safe"},
        {"skin on a child of its bone", Chain("Model", 2, "C: \"OO\", 1, 7\nC: \"OO\", 7, 2\n"), "safe"},
        {"a few with two parents", Chain("Model", 5, "", 2), "safe"},
        {"doubling at every level", Chain("Model", 100, "", 2), "too often"},
    };
    for (const auto& [what, file, verdict] : cases) EXPECT_THAT(Verdict(file), HasSubstr(verdict)) << what;
}

TEST(FbxCheck, RefusesValuesThatAssimpDoesNotSurvive) {
    // Twelve coordinates are four points, so a "ByVertice" layer fits with 4 indices and not with
    // 6, although there are six corners.
    const std::pair<const char*, const char*> cases[] = {
        {R"(Video: 1 { Content: , "YQ==", "YmM" })", "safe"},
        {R"(Video: 1 { Content: , "YQ==", "Y*Jj" })", "damaged"},
        {R"(Video: 1 { Content: , "YQ=" })", "damaged"},
        {R"(Video: 1 { Content: , "YQ==YQ==" })", "damaged"},
        {R"(Material: 1 { Properties70: { P: "a", "ColorAndAlpha", "", "",1,1,1,1 } })", "safe"},
        {R"(Model: 1 { Properties70: { P: "a", "ColorAndAlpha", "", "",1,1,1,1 } })", "ColorAndAlpha"},
        {R"(Model: 1 { Properties70: { P: "a", "KTime", "", "",1 } })", "KTime"},
        {R"(Geometry: 1 { Layer: { } })", "no number"},
        {R"(Geometry: 1 { Vertices: *12 {} PolygonVertexIndex: *6 {} LayerElementUV: 0 { UVIndex: *4 {}
            MappingInformationType: "ByVertice" ReferenceInformationType: "IndexToDirect" } })",
         "safe"},
        {R"(Geometry: 1 { Vertices: *12 {} PolygonVertexIndex: *6 {} LayerElementUV: 0 { UVIndex: *6 {}
            MappingInformationType: "ByVertice" ReferenceInformationType: "IndexToDirect" } })",
         "does not fit"},
        {R"(AnimationCurve: 3 { KeyValueFloat: *2 { a: 0,7e10 } })", "without end"},
        {R"(AnimationCurve: 4 { KeyValueFloat: *2 { a: 0,7e10 } })", "safe"},
    };
    // Used for every case. Curve 3 drives object 1 through node 2, whereas curve 4 is connected to
    // nothing, so the same keys are refused in one and accepted in the other.
    const char* connections = R"(C: "OO",1,0  C: "OP",3,2,"d|X"  C: "OP",2,1,"Lcl Rotation")";
    for (const auto& [object, verdict] : cases) {
        EXPECT_THAT(Verdict(Testing::FbxText(7400, object, connections)), HasSubstr(verdict)) << object;
    }
}

TEST(FbxCheck, AcceptsAssimpsOwnModels) {
    int count = 0;
    for (const fs::path& file : fs::recursive_directory_iterator(Testing::assimpModels / "FBX")) {
        // The zero bytes of that one were turned into spaces.
        if (fs::is_directory(file) || file.filename() == "transparentTest.fbx") continue;
        const std::string bytes = Testing::ReadFile(file);
        // Integer division keeps the major version: 7400 / 1000 = 7.
        EXPECT_EQ(ReadVersion(bytes) / 1000, 7) << file;
        EXPECT_EQ(Verdict(bytes), "safe") << file;
        ++count;
    }
    // Without this, a folder with no models in it would pass.
    EXPECT_GT(count, 10);
}

}  // namespace
}  // namespace Fbx
