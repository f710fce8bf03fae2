/*
 * Feeds damaged, hostile and merely odd files to the loader and checks that the bad ones are
 * refused with one error and that the odd ones still load. Most files are built in memory: Collada
 * wraps nodes around a one-triangle geometry, EditedCollada spoils one spot of it, and Chain3ds
 * and Binary assemble binary data. ExpectRefused covers the refusals. The last test holds the
 * counterparts that resemble the refused files, so a check that becomes too strict fails there.
 */
#include <random>
#include <span>

#include <fmt/format.h>

#include "VelmoraCore/model/FileChecks.h"
#include "apputil/StringUtil.h"
#include "tests/VelmoraCore/session/Conversion.h"

namespace Velmora {
namespace {

using namespace Testing;
using testing::ElementsAre;

// Demands error 53 and nothing else, with details that are not empty. The ASSERT keeps front()
// from being called on an empty list. It leaves only this helper, so the calling test goes on to
// its next file.
void ExpectRefused(const std::string& name, std::string_view bytes) {
    SCOPED_TRACE(name);
    Conversion conversion;
    EXPECT_FALSE(conversion.Load(name, bytes));
    ASSERT_THAT(conversion.Errors(), ElementsAre(53));
    EXPECT_NE(conversion.session.errors.errors.front().details, "");
}

std::string Repeat(std::string_view text, size_t count) {
    std::string repeated;
    while (count-- > 0) repeated += text;
    return repeated;
}

// The single quotes matter: replacing `url='#g'` hits this reference and nothing in the library,
// which uses double quotes.
const std::string triangle = "<instance_geometry url='#g'/>";

// The placeholders are filled in the order of the document, so the indices come first and the
// scene last, unlike the parameters.
std::string Collada(std::string_view scene, std::string_view library = "", std::string_view indices = "0 1 2") {
    return fmt::format(R"(<?xml version="1.0"?><COLLADA version="1.4.1"><library_geometries><geometry id="g"><mesh>
        <source id="p"><float_array id="a" count="9">0 0 0 1 0 0 0 1 0</float_array><technique_common>
        <accessor source="#a" count="3" stride="3"><param name="X"/><param name="Y"/><param name="Z"/></accessor>
        </technique_common></source><vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
        <triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>{}</p></triangles>
        </mesh></geometry></library_geometries><library_nodes>{}</library_nodes>
        <library_visual_scenes><visual_scene id="s">{}</visual_scene></library_visual_scenes>
        <scene><instance_visual_scene url="#s"/></scene></COLLADA>)",
                       indices, library, scene);
}

std::string Nested(size_t depth) {
    return Repeat("<node>", depth) + triangle + Repeat("</node>", depth);
}

std::string EditedCollada(std::string_view from, std::string_view to) {
    return BrennickUtil::Replace(Collada(Nested(1)), from, to);
}

const std::string facet = "facet normal 0 0 1 outer loop vertex 0 0 0 vertex 1 0 0 vertex 0 1 0 endloop endfacet\n";

// Joins the raw bytes of its arguments without padding. The argument types decide the layout, so
// callers must write 1u, 0.f or uint16_t{0} exactly: a plain 0 would take the four bytes of an
// int. At least one argument is needed.
template <typename... Numbers>
std::string Binary(Numbers... numbers) {
    return (std::string(reinterpret_cast<const char*>(&numbers), sizeof numbers) + ...);
}

/// A .3ds file with one triangle, at the top of a chain of nodes.
std::string Chain3ds(uint16_t depth) {
    using u16 = uint16_t;
    // The stored length includes the six bytes of the id and of the length itself, so an empty
    // body has length 6.
    const auto chunk = [](u16 id, const std::string& body) { return Binary(id, uint32_t(body.size() + 6)) + body; };
    // The length of 2 takes in the terminating zero, which the format needs after a name.
    const std::string name("m", 2);
    const std::string mesh = chunk(0x4110, Binary(u16{3}, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f)) +
                             chunk(0x4120, Binary(u16{1}, u16{0}, u16{1}, u16{2}, u16{0}));
    std::string nodes;
    // Each node names the one before it as its parent. For i = 0 the subtraction wraps to 65535,
    // which is no index in the chain. Only that first node bears the bare name of the mesh; the
    // others are called "1m", "2m" and so on.
    for (u16 i = 0; i < depth; ++i) {
        nodes += chunk(0xB002, chunk(0xB010, (i ? std::to_string(i) : "") + name + Binary(0u, u16(i - 1))));
    }
    return chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, name + chunk(0x4100, mesh))) + chunk(0xB000, nodes));
}

TEST(BadFiles, EmptyTruncatedRandomAndForeignFilesAreRefused) {
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(1);
    std::string noise(5000, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());

    for (const fs::path model :
         {"3DS/test1.3ds", "Collada/duck.dae", "FBX/box.fbx", "OBJ/box.obj", "STL/Spider_binary.stl"}) {
        const std::string extension = model.extension().string();
        const std::string bytes = ReadFile(assimpModels / model);
        ExpectRefused("empty" + extension, "");
        ExpectRefused("random" + extension, noise);
        ExpectRefused("truncated" + extension, bytes.substr(0, bytes.size() / 3));
        ExpectRefused("foreign" + extension, ReadFile(assimpModels / "OFF/Cube.off"));
    }
}

TEST(BadFiles, FilesThatAssimpWouldTakeForWholeAreRefused) {
    // The first solid is complete and the second lacks its `endsolid`, so a reader that stops
    // early would report success.
    ExpectRefused("cut.stl", "solid a\n" + facet + "endsolid a\nsolid b\n" + facet);
    ExpectRefused("bones.dae", EditedCollada("url='#g'", "url='#lost'"));
}

TEST(BadFiles, NumbersThatAreNotFiniteAreRefused) {
    ExpectRefused("nan.obj", BoxObj({0, 0, 0}, {1, NAN, 1}));
    // 1e39 is beyond the largest float, about 3.4e38, and would turn into infinity.
    ExpectRefused("huge.obj", BoxObj({0, 0, 0}, {1, 1, 1e39}));
    ExpectRefused("nan.stl", std::string(80, ' ') + Binary(1u) + Repeat(Binary(NAN), 12) + Binary(uint16_t{0}));
    ExpectRefused("nan.dae", Collada("<node><translate>0 nan 0</translate>" + triangle + "</node>"));
}

TEST(BadFiles, NormalsThatAreNotFiniteBecomeZero) {
    Conversion conversion;
    // Only the normal is NAN here while the corners are finite, so the face is kept and has to
    // survive the export as well.
    ASSERT_TRUE(conversion.Load("nan-normal.stl", std::string(80, ' ') + Binary(1u, NAN, NAN, NAN) +
                                                      Binary(0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, uint16_t{0})));
    const aiMesh& mesh = *conversion.GetModel().GetMesh(0);
    ASSERT_TRUE(mesh.HasNormals());
    for (const aiVector3D& normal : std::span(mesh.mNormals, mesh.mNumVertices)) EXPECT_EQ(normal, aiVector3D(0, 0, 0));
    EXPECT_EQ(conversion.ExportAndMeasure().faces, 1u);
}

TEST(BadFiles, FilesThatWouldHangOrCrashAssimpAreRefused) {
    std::string doubling;
    // Each of the 40 nodes refers to the next one twice, so expanding the first would multiply up
    // to 2^40 copies from a file of a few kilobytes.
    for (int i = 0; i < 40; ++i) {
        doubling +=
            fmt::format("<node id='n{0}'><instance_node url='#n{1}'/><instance_node url='#n{1}'/></node>", i, i + 1);
    }
    ExpectRefused("doubling.dae", Collada("<node><instance_node url='#n0'/></node>", doubling));
    // The cycle runs through a name instead of an id, with spaces around the equals sign, so a
    // search for plain `id='a'` would miss it.
    ExpectRefused("cycle.dae", Collada("<node name = 'a'><node><instance_node url='#a'/></node></node>"));
    ExpectRefused("index.dae", Collada(Nested(1), "", "0 1 2.0"));
    ExpectRefused("hollow.dae", EditedCollada(R"(count="9")", R"(count="0")"));
    ExpectRefused("endless.dae", EditedCollada(R"(count="9")", R"(count="-1")"));
    ExpectRefused("stride.dae", EditedCollada(R"(stride="3")", R"(stride="2000000000")"));
    ExpectRefused("offset.dae", EditedCollada(R"(stride="3")", R"(stride="3" offset="2000000000")"));
    ExpectRefused("deep.dae", Collada(Nested(20'000)));
    ExpectRefused("deep.3ds", Chain3ds(20'000));
}

TEST(BadFiles, TheirHarmlessLookalikesLoad) {
    // Each file comes close to a refused one. In "namesake.dae" the reference means the node with
    // the id, not the one of the same name, so there is no cycle. "markup.dae" hides a tag in a
    // comment and has a `<p>` that holds no indices. The header of "binary.stl" starts like a text
    // file. The deep files stay within maxTreeDepth.
    const std::pair<std::string, std::string> files[] = {
        {"namesake.dae",
         Collada("<node name='a'><instance_node url='#a'/></node>", "<node id='a'>" + triangle + "</node>")},
        {"markup.dae",
         Collada("<!-- > <node id='a'> --><node name='>'>" + triangle + "<extra><p>text</p></extra></node>")},
        {"escaped.dae", Collada(Nested(1), "", "0&#xA;1\r\n\t2")},
        {"miscounted.dae", EditedCollada(R"(count="3")", R"(count="9")")},
        {"text.stl", "solid a\n" + facet + "endsolid"},
        {"binary.stl", fmt::format("{:80}", "solid endfacet") +
                           Binary(1u, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, uint16_t{0})},
        {"deep.dae", Collada(Nested(maxTreeDepth - 10))},
        {"deep.3ds", Chain3ds(maxTreeDepth)},
    };
    Conversion conversion;
    for (const auto& [name, bytes] : files) {
        ASSERT_TRUE(conversion.Load(name, bytes)) << name;
        EXPECT_EQ(MeasureModel(conversion.GetModel()).faces, 1u) << name;
    }
}

}  // namespace
}  // namespace Velmora
