/*
 * Builds model.dat byte by byte from nested tagged records, packs it into a ZIP container and
 * checks what the reader makes of it. R frames a payload, and the helpers above it compose
 * vertices, edges, definitions and whole documents, which refer to one another by one-byte ids.
 * Furnished joins them into one rich document, used both for the plain reading test and as the
 * material for damage. The other tests feed in material entries and documents that must be refused
 * with a particular message.
 */
#include <cmath>

#include "tests/platform/sketchup/file/Fixtures.h"
#include "tests/support/ZipContainer.h"

using namespace skp;
using namespace Testing;
using testing::HasSubstr;

namespace {

// A record is a two-byte tag, a four-byte size and the payload. The size leaves out the six bytes
// before the payload, so a payload of one byte makes a record of seven.
std::string R(uint16_t tag, const std::string& payload = {}) {
    return Raw(tag, static_cast<uint32_t>(payload.size())) + payload;
}

/// Records inside one another, the outermost first.
std::string R(std::initializer_list<uint16_t> tags, std::string payload) {
    // Wraps from the last tag to the first, because an outer size must count the finished inner
    // record. Two tags around one byte give an inner record of 7 bytes and an outer one of 13,
    // whose size field says 7.
    for (auto tag = std::rbegin(tags); tag != std::rend(tags); ++tag) payload = R(*tag, payload);
    return payload;
}

std::string Byte(uint16_t tag, uint8_t number) {
    return R(tag, Raw(number));
}

// The attribute record is left out altogether when there is none, rather than written empty.
std::string Id(uint8_t id, const std::string& attribute = {}) {
    return R(0x05DC, Byte(0x05DE, id) + (attribute.empty() ? "" : R({0x05DD, 0x36B1, 0x36B2}, attribute)));
}

std::string Vertex(uint8_t id, const double3& position) {
    return R(0x09C4, R(0x09C5, Raw(position)) + Id(id));
}

// Each edge also names 30, the id that Triangle gives to its arc. The drawing records go beside
// the id, inside the same parent record.
std::string Edge(uint8_t id, uint8_t start, uint8_t end, const std::string& drawing = {}) {
    return R(0x0BB8, R(0x07D0, Id(id) + drawing) + Byte(0x0BB9, start) + Byte(0x0BBA, end) + Byte(0x0BBB, 30));
}

std::string Placed(uint8_t definition) {
    return R(0x1964, R(0x1966, Raw(Matrix3{}, double3{1, 2, 3}, 1.0)) + Byte(0x1967, definition));
}

// The id sits deep inside, with the content, while the name and the kind follow outside. Kind 1 is
// read as a group, and 3 is refused as unknown.
std::string Defined(uint8_t id, const std::string& name, uint8_t kind, const std::string& content) {
    return R(0x157C, R(0x1388, R(0x07D0, Id(id)) + content) + R(0x157E, name) + Byte(0x1583, kind));
}

std::string Root(const std::string& content, const std::string& definitions = {}, const std::string& more = {}) {
    return R(0x01F4, R({0x01F6, 0x1388}, R(0x07D0) + content) + R({0x01F9, 0x1770, 0x1771}, definitions) + more);
}

// Uses id 40, which the face in Triangle names for its back side. The folder says where under
// "materials/" the entry material.xml is looked up.
std::string Materials(const std::string& folder) {
    return R({0x01F7, 0x30D4, 0x30D5, 0x32C8}, Id(40) + R(0x32CC, folder));
}

// Faces come before their edges and edges before their vertices, so each reference points ahead to
// a record not yet read. The loop runs over edge 13 from vertex 3 to 2, edge 11 from 2 to 1, and
// edge 12, stored as 3 to 1, reversed back to 3. A record with an unknown tag ends the content and
// has to be skipped.
std::string Triangle() {
    const auto use = [](uint8_t edge, bool reversed) { return R(0x0FA0, Byte(0x0FA1, edge) + Byte(0x0FA2, reversed)); };
    const std::string placement =
        R({0x2710, 0x2712, 0x2713}, Byte(0x2714, 3) + R(0x2715, Raw(Matrix3{})) + R(0x2716, Raw(double3{0, 1, 0})));
    const std::string arc = Raw(double3{1, 2, 3}, Plane{}, double3{2, 0, 0}, double3{0, 2, 0}, 2.0, 0.5, 1.5);
    return R({0x138B, 0x0DAC}, R(0x07D0, Id(20, placement)) + R(0x0DAD, Raw(Plane{})) + Byte(0x0DAF, 40) +
                                   R({0x0DAE, 0x1194, 0x1195}, use(13, false) + use(11, false) + use(12, true))) +
           R(0x138A, Edge(13, 3, 2, Byte(0x07D3, 0x1E) + Byte(0x07D2, 51)) + Edge(11, 2, 1) + Edge(12, 3, 1)) +
           R(0x1389, Vertex(3, {0, 0, 0}) + Vertex(2, {1, 0, 0}) + Vertex(1, {0, 1, 0})) +
           R({0x1397, 0x4C2C}, R(0x4A38, Id(30)) + R(0x4C2D, arc)) + R(0x7777, "unknown");
}

// The path goes into the XML as it is, so it must not contain characters that need escaping.
std::string MaterialXml(const std::string& image) {
    return R"(<?xml version="1.0"?><materialDocument><mat:material name="&lt;Eiche&gt; ä" type="2" colorRed="1"
        colorGreen="2" colorBlue="3" colorizeType="1" trans="0.25" useTrans="1" hasTexture="1"><mat:texture textureFilename="oak"
        xScale="2.5" yScale="0"><mat:images><mat:image path=")" +
           image + R"("/></mat:images></mat:texture></mat:material></materialDocument>)";
}

// Outer places definition 61 before that is defined. Layer 51 is the one that edge 13 of the
// triangle names, and it carries the attributes. The two empty records under 0x1398 are what the
// reader reports as "2 texts".
std::string Furnished() {
    const std::string list = R({0x38A4, 0x38AE}, R(0x38A4, Byte(0x38A7, 7)) + R({0x38A4, 0x38AD}, "text"));
    const std::string dictionary = R(0x36B3, R(0x36B4, "notes") + R(0x36B5, R(0x36B6, "list") + list));
    const std::string layers =
        R(0x3C8C, Id(50) + R(0x3C8D, "Layer0")) + R(0x3C8C, Id(51, dictionary) + R(0x3C8D, "Attic") + Byte(0x3C8E, 1));
    const std::string units =
        R(0x61AB, "UnitsOptions") + R(0x61AC, R(0x61AD, "LengthUnit") + R(0x38A4, Byte(0x38A7, 4)));
    return Root(R({0x138D, 0x1D4C}, Placed(60)) + R(0x1398, R(1) + R(1)),
                Defined(60, "Outer", 1, R(0x138C, Placed(61))) + Defined(61, "Inner", 0, Triangle()),
                Materials("m") + R({0x01F8, 0x3A98, 0x3A99}, layers) + R({0x0200, 0x61A8, 0x61A9, 0x61AA}, units));
}

TEST(ZipReader, ReadsRecordsInAnyOrder) {
    const auto model = ReadSkpBytes(ZipContainer({{"model.dat", Furnished()}}));
    EXPECT_EQ(model->DescribeUncarried(), "2 texts");
    EXPECT_EQ(*FindDictionary(model->options, "UnitsOptions")->Find("LengthUnit"), Value{4});
    // The document sets only LengthUnit, so this entry has to come from the defaults, which
    // reading must add to and not replace.
    EXPECT_NE(FindDictionary(model->options, "UnitsOptions")->Find("LengthFormat"), nullptr);

    const Layer& attic = *model->layers.at(1);
    EXPECT_TRUE(attic.hidden);
    EXPECT_EQ(*attic.dictionaries.front().Find("list"), (Value{Value::List{{7}, {std::string("text")}}}));

    const Definition& outer = *model->root.instances.at(0)->definition;
    EXPECT_EQ(outer.kind, Definition::Kind::Group);
    const Geometry& inner = outer.entities.instances.at(0)->definition->entities;
    const Face& face = inner.faces.at(0);
    // The triangle names a material for its back side only. The archive has no material.xml here,
    // yet the material itself must exist.
    EXPECT_EQ(face.front.material, none);
    EXPECT_EQ(inner.materials[face.back.material], model->materials.at(0).get());
    EXPECT_EQ(inner.placements[face.back.placement].direction, (double3{0, 1, 0}));

    const auto& edge = inner.edges.at(0);
    EXPECT_TRUE(edge.flags.soft && edge.flags.smooth && !edge.flags.hidden);
    // This edge has no drawing records, so its flags show the defaults.
    EXPECT_TRUE(inner.edges.at(1).flags.castsShadows && !inner.edges.at(1).flags.soft);
    EXPECT_EQ(inner.layers[edge.layer], &attic);
    const Arc arc = inner.curves.at(edge.curve).arc.value();
    EXPECT_EQ(arc.yAxis, (double3{0, 2, 0}));
    EXPECT_EQ(arc.endAngle, 1.5);
}

TEST(ZipReader, MaterialsGetTheirLookFromEntriesNeverFromFiles) {
    const TemporaryFolder folder;
    const fs::path png = WriteImage(folder / "oak.png");
    // Returns a shared pointer by value, so the material outlives the temporary model it came
    // from.
    const auto read = [&](const std::string& path) {
        return ReadSkpBytes(ZipContainer({{"model.dat", Root("", "", Materials("_Eiche_ ä"))},
                                          {"materials/_Eiche_ ä/material.xml", MaterialXml(path)},
                                          {"materials/_Eiche_ ä/oak.png", ReadFile(png)},
                                          {"materials/_Eiche_ ä/oak.bmp", ReadFile(WriteImage(folder / "oak.bmp"))},
                                          {"materials/_Eiche_ ä/junk.tif", "junk"}}))
            ->materials.at(0);
    };

    const auto material = read("./oak.png");
    EXPECT_EQ(material->name, "<Eiche> ä");
    EXPECT_EQ(material->type, Material::Type::ColorizedTexture);
    EXPECT_EQ(material->color, (Color{1, 2, 3}));
    EXPECT_EQ(material->colorize, Material::Colorize::Tint);
    // The XML gives a transparency of 0.25, and opacity is what remains of 1.
    EXPECT_EQ(material->opacity, 0.75);
    // A scale of 0 cannot be used as a tile size and becomes 1.
    EXPECT_EQ(material->texture->tile, (double2{2.5, 1}));
    EXPECT_EQ(material->texture->bitmap->bytes, ReadFile(png));

    // The BMP entry comes back as PNG data, while the PNG above keeps its bytes unchanged.
    EXPECT_TRUE(read("./oak.bmp")->texture->bitmap->bytes.starts_with("\x89PNG"));
    // One entry is no image, one is absent, and the last path names a real file on disk that the
    // reader must not open.
    for (const std::string path : {"./junk.tif", "./gone.png", png.c_str()}) {
        EXPECT_EQ(read(path)->texture->bitmap, nullptr) << path;
    }
}

TEST(ZipReader, RefusesWhatNoModelCanHold) {
    std::string chain, list;
    // Each of 39 definitions places the next one twice, so definition 40 would occur 2^39 times,
    // over 500 billion, if the placements were followed one by one. The refusal must come without
    // doing that.
    for (uint8_t id = 1; id < 40; ++id) chain += Defined(id, "", 0, R(0x138C, Placed(id + 1) + Placed(id + 1)));
    // Each round adds two records, so the list ends up 200 records deep.
    for (int i = 0; i < 100; ++i) list = R({0x38A4, 0x38AE}, list);

    // Each document has correct framing except the second, whose inner record announces 1000 bytes
    // and then ends. The expected text must be part of the message, so a refusal for another
    // reason fails as well.
    const std::pair<const char*, std::string> cases[] = {
        {"no content", R(0x01F4)},
        {"ends too early", Root(Raw(uint16_t{0x1389}, 1000))},
        {"leads nowhere", Root(R(0x138C, Placed(9)))},
        {"leads nowhere", Root(R(0x1389, Vertex(1, {})) + R(0x138A, Edge(3, 1, 2)))},
        {"used twice", Root(R(0x1389, Vertex(1, {}) + Vertex(1, {1, 0, 0})))},
        {"not finite", Root(R(0x1389, Vertex(1, {NAN, 0, 0})))},
        {"unknown kind", Root("", Defined(1, "", 3, ""))},
        {"contains itself",
         Root("", Defined(1, "", 0, R(0x138C, Placed(2))) + Defined(2, "", 0, R(0x138C, Placed(1))))},
        {"nest beyond reason", Root("", chain + Defined(40, "", 0, ""))},
        {"values are nested", Root("", "", R({0x0209, 0x36B1, 0x36B2, 0x36B3, 0x36B5}, R(0x36B6, "key") + list))},
    };
    for (const auto& [verdict, records] : cases) {
        EXPECT_THAT(Verdict(ZipContainer({{"model.dat", records}})), HasSubstr(verdict));
    }
    // The second archive holds 60 MiB of zeros, which deflate shrinks to roughly a thousandth, and
    // must be refused for that growth.
    EXPECT_THAT(Verdict(ZipContainer({{"other.dat", "x"}})), HasSubstr("no model"));
    EXPECT_THAT(Verdict(ZipContainer({{"model.dat", std::string(60 << 20, '\0')}}, ZIP_CM_DEFLATE)),
                HasSubstr("inflates"));
}

TEST(ZipReader, SurvivesDamage) {
    const std::string records = Furnished();
    std::string bytes = ZipContainer({{"model.dat", records}, {"materials/m/material.xml", MaterialXml("")}});
    ExpectDamageIsSurvived(bytes);

    // Finds the name only because the entry is stored uncompressed. The flip turns "A" into "@"
    // and leaves the stored checksum as it was.
    bytes[bytes.find("Attic")] ^= 1;
    EXPECT_THAT(Verdict(bytes), HasSubstr("entry is damaged"));

    // Under a right checksum.
    for (size_t at = 0; at < records.size(); ++at) {
        std::string flipped = records;
        // Flips one bit per byte and moves through the bit positions: byte 10 gets bit 2, a mask
        // of 4.
        flipped[at] ^= static_cast<char>(1 << at % 8);
        bytes = ZipContainer({{"model.dat", flipped}});
        // Damage that still reads as a model must also leave one that can be saved and read again.
        if (Verdict(bytes) == "read") SavedAndRead(*ReadSkpBytes(bytes));
    }
}

}  // namespace
