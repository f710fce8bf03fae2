/*
 * Reads sample files and holds the results against the numbers in expected.json, against what is
 * found in the stored bytes, and against the model that comes back after saving. Measure walks a
 * model into the same kind of report that SkpCheck gives for a saved file, so ExpectMeasurements
 * can judge both. The functions from SkipImagePointer to StoredInZip pick materials out of the
 * bytes, because the model does not keep all that a file says of them. Each test is skipped where
 * there are no samples.
 */
#include <bit>
#include <cmath>

#include <boost/locale/encoding_utf.hpp>
#include <nlohmann/json.hpp>

#include "platform/sketchup/file/ObjectReader.h"
#include "platform/sketchup/file/Record.h"
#include "platform/sketchup/file/ZipArchive.h"
#include "platform/sketchup/file/ZipTags.h"
#include "platform/sketchup/model/Hierarchy.h"
#include "tests/platform/sketchup/file/Fixtures.h"
#include "tests/support/SkpCheck.h"

using namespace skp;
using namespace Testing;

namespace {

fs::path Sample(const std::string& name) {
    return SamplesDir() / "skp" / name;
}

nlohmann::json Expected() {
    return nlohmann::json::parse(ReadFile(Sample("expected.json")));
}

void Enclose(SkpReport& report, const double3& point) {
    const std::array coordinates{point.x, point.y, point.z};
    for (size_t i = 0; i < 3; ++i) {
        report.min[i] = std::min(report.min[i], coordinates[i]);
        report.max[i] = std::max(report.max[i], coordinates[i]);
    }
}

void Measure(const Entities& entities, const Transform& transform, SkpReport& report) {
    for (const Face& face : entities.faces) {
        double3 doubleArea;
        for (const EdgeUse& use : entities.UsesOf(face)) {
            const double3 start = transform.Apply(entities.vertices[entities.StartOf(use)]);
            // Summing start x end around closed loops gives a vector twice as long as the area of
            // a flat face, wherever the origin lies. For the triangle (0, 0, 0), (1, 0, 0), (0, 1,
            // 0) the products are 0, (0, 0, 1) and 0, so the area is 1 / 2.
            doubleArea += start.Cross(transform.Apply(entities.vertices[entities.EndOf(use)]));
            // The starts are enough, since in a closed loop each end is the next start.
            Enclose(report, start);
        }
        ++report.faces;
        report.area += doubleArea.Length() / 2;
    }
    for (const auto& instance : entities.instances) {
        // Images are instances too, but count neither as placements nor with their faces.
        if (instance->definition->kind == Definition::Kind::Image) continue;
        ++report.placements;
        // The innermost transform is applied first. A definition is walked again for each
        // placement, so its faces count as often as they are placed.
        Measure(instance->definition->entities, transform * instance->transform, report);
    }
}

SkpReport Measure(const Model& model) {
    SkpReport report{.faults = {}, .materials = model.materials.size()};
    report.min.fill(INFINITY);
    report.max.fill(-INFINITY);
    Measure(model.root, {}, report);
    return report;
}

void ExpectMeasurements(const SkpReport& report, const nlohmann::json& expected) {
    EXPECT_THAT(report.faults, testing::IsEmpty());
    EXPECT_EQ(report.materials, expected["materials"]);
    EXPECT_EQ(report.placements, expected["placements"]);
    EXPECT_EQ(report.faces, expected["faces"]);
    // The tolerance grows with the area, whereas the bounds below have a fixed one. Without faces
    // the bounds stay infinite, so they are not compared.
    EXPECT_NEAR(report.area, expected["area"], 1e-6 * report.area);
    for (size_t i = 0; i < 3 && report.faces > 0; ++i) {
        EXPECT_NEAR(report.min[i], expected["bounds"][0][i], 1e-3);
        EXPECT_NEAR(report.max[i], expected["bounds"][1][i], 1e-3);
    }
}

/// What a file stores of a material beyond what the model keeps.
struct StoredMaterial {
    bool internal = false;  ///< The byte that marks those of layers and images.
    std::optional<Color> color, textureColor;
    uint32_t type = 0;
};

void SkipImagePointer(ByteReader& in) {
    const uint16_t tag = in.U16();
    // A wide tag says nothing yet, as the real one is in the four bytes after it and has its own
    // class bit.
    bool isNew = tag != PointerTag::wide && (tag & PointerTag::classBit);
    if (tag == PointerTag::newClass) {
        in.Skip(sizeof(uint16_t));  // The schema.
        in.Skip(in.U16());
    }
    if (tag == PointerTag::wide) isNew = in.U32() & PointerTag::wideClassBit;
    // Null, or a pointer back to an image that was stored before, has no content here.
    if (!isNew) return;
    const auto format = in.Read<Bitmap::Format>();
    in.Skip(in.U32());
    if (format == Bitmap::Format::Jpeg) in.Skip(4);
}

/// Nothing unless the bytes are the body of a material from its name on.
std::optional<StoredMaterial> ParseMaterial(std::string_view bytes, bool entityHasIds) try {
    ByteReader in(bytes);
    in.SkipString();
    StoredMaterial stored;
    const uint8_t textured = in.U8();
    // The caller finds these bytes by a search for the name, which may hit something else. A flag
    // that is neither 0 nor 1 gives that away.
    if (textured > 1) return std::nullopt;
    if (textured) {
        if (in.U16() != 0) return std::nullopt;  // A texture with dictionaries, which no sample has.
        // Each bit set in the byte stands for one more byte: 0b101 has two, so two are skipped.
        if (entityHasIds) in.Skip(std::popcount(in.U8()));
        SkipImagePointer(in);
        in.Skip(2 * sizeof(double));
        in.SkipString();
        stored.textureColor = in.Read<Color>();
    }
    const uint8_t internal = in.U8();
    stored.internal = internal;
    stored.color = in.Read<Color>();
    if (internal > 1 || !in.String().empty()) return std::nullopt;
    stored.type = in.U32();
    return stored;
} catch (const FormatError&) {
    return std::nullopt;
}

/// The materials of an archive, by name; among many of one name the first.
std::optional<StoredMaterial> FindInArchive(std::string_view bytes, const std::string& name) {
    // The header has to be read field by field up to the version map, since the schema of Entity
    // there decides whether ids have to be skipped in a texture.
    ObjectReader header{ByteReader(bytes)};
    header.SkipString();
    header.SkipString();
    header.Skip(sizeof(Definition::Guid));
    header.SkipString();
    header.Skip(sizeof(Time));
    header.ReadVersionMap();
    const bool entityHasIds = header.Schema(Class::Entity) >= 5;

    // Names are stored as UTF-16 with their length in units, here in a single byte. "Red" becomes
    // FF FE FF 03 and then 52 00 65 00 64 00.
    const std::u16string units = boost::locale::conv::utf_to_utf<char16_t>(name);
    const std::string text = "\xFF\xFE\xFF" + Raw(static_cast<uint8_t>(units.size())) +
                             std::string(reinterpret_cast<const char*>(units.data()), 2 * units.size());
    // The name may first turn up as something other than a material's, so the search goes on one
    // byte after a hit that cannot be parsed.
    for (size_t at = bytes.find(text); at != std::string_view::npos; at = bytes.find(text, at + 1)) {
        if (auto stored = ParseMaterial(bytes.substr(at), entityHasIds)) return stored;
    }
    return std::nullopt;
}

/// The ZIP archive after the header of a container of 2021 on.
std::optional<std::string_view> ZipIn(std::string_view bytes) {
    ByteReader in(bytes);
    in.SkipString();
    in.SkipString();
    if (!in.Sees("VFF")) return std::nullopt;
    // Sees leaves the mark unread, so it is skipped here too, 3 + 6 + 4 = 13 bytes in all.
    in.Skip(3 + 3 * sizeof(uint16_t) + 4);  // The mark, three numbers and four bytes.
    return in.Bytes(in.Remaining());
}

/// In the order of the model's list. A ZIP container keeps the colours elsewhere.
std::vector<StoredMaterial> StoredInZip(std::string_view zipped) {
    constexpr uint16_t internalTag = 0x32CA;
    ZipArchive archive(zipped);
    const std::string records = archive.Read("model.dat").value();
    std::vector<StoredMaterial> stored;
    Record(records)[Tag::root][Tag::materialSection][Tag::materialManager][Tag::materials].ForEach(
        Tag::material, [&](const Record& material) { stored.emplace_back().internal = material[internalTag].Bool(); });
    return stored;
}

TEST(SkpSamples, MeasureAsExpectedAndLoseNothingWhenSaved) {
    SKIP_WITHOUT_SAMPLES();
    const TemporaryFolder folder;
    const nlohmann::json samples = Expected();
    for (const auto& [name, expected] : samples.items()) {
        SCOPED_TRACE(name);
        const auto model = ReadSkpFile(Sample(name));
        ExpectMeasurements(Measure(*model), expected);

        WriteSkpFile(*model, folder / name);
        // Compared inside EXPECT_TRUE, so that a failure does not print both long descriptions.
        EXPECT_TRUE(Describe(*ReadSkpFile(folder / name)) == Describe(*model));
        if (const auto report = SkpCheck(folder / name)) ExpectMeasurements(*report, expected);
    }
}

// SketchUp marks the materials of images as well as those of layers, and puts the colour of a colorized texture also in
// its texture part.
TEST(SkpSamples, MaterialsAreStoredAsSketchUpStoresThem) {
    SKIP_WITHOUT_SAMPLES();
    const TemporaryFolder folder;
    const nlohmann::json samples = Expected();
    size_t internal = 0, colorized = 0;
    for (const auto& [name, expected] : samples.items()) {
        SCOPED_TRACE(name);
        const std::string original = ReadFile(Sample(name));
        const auto model = ReadSkpBytes(original);
        WriteSkpFile(*model, folder / name);
        const std::string saved = ReadFile(folder / name);

        const std::optional<std::string_view> zip = ZipIn(original);
        const bool isZip = zip.has_value();
        const std::vector<StoredMaterial> zipped = isZip ? StoredInZip(*zip) : std::vector<StoredMaterial>();
        // Has to hold before `zipped` is indexed along with the model's list below.
        ASSERT_EQ(zipped.size(), isZip ? model->materials.size() : 0);
        for (size_t i = 0; i < model->materials.size(); ++i) {
            const Material& material = *model->materials[i];
            SCOPED_TRACE(material.name);
            // What was saved is searched as an archive even if the original was a ZIP container,
            // whose materials are matched by position instead of name.
            const std::optional<StoredMaterial> theirs = isZip ? zipped[i] : FindInArchive(original, material.name);
            const std::optional<StoredMaterial> ours = FindInArchive(saved, material.name);
            ASSERT_TRUE(theirs && ours);
            EXPECT_EQ(ours->internal, theirs->internal);
            internal += ours->internal;
            if (ours->type != static_cast<uint32_t>(Material::Type::ColorizedTexture)) continue;
            EXPECT_EQ(ours->textureColor, ours->color);
            if (!isZip) {
                EXPECT_EQ(ours->textureColor, theirs->textureColor);
            }
            ++colorized;
        }
    }
    // These keep the test from passing when no sample holds such materials.
    EXPECT_GE(internal, 3);
    EXPECT_GE(colorized, 2);
}

// Trouble near the end of an archive is borne, so this is also what shows that each is understood to its last byte.
TEST(SkpSamples, AreRefusedWithoutTheirLastByte) {
    SKIP_WITHOUT_SAMPLES();
    const nlohmann::json samples = Expected();
    for (const auto& [name, expected] : samples.items()) {
        const std::string bytes = ReadFile(Sample(name));
        EXPECT_NE(Verdict(bytes.substr(0, bytes.size() - 1)), "read") << name;
    }
}

TEST(SkpSamples, NewerFilesAreToldFromUnreadableOnes) {
    SKIP_WITHOUT_SAMPLES();
    EXPECT_THROW(ReadSkpFile(Sample("too-new-archive.skp")), VersionTooNew);
    EXPECT_THROW(ReadSkpFile(Sample("too-new-zip.skp")), VersionTooNew);
    EXPECT_THROW(ReadSkpFile(Sample("not-a-model.skp")), FormatError);
}

TEST(SkpSamples, WhatIsNotCarriedIsCounted) {
    SKIP_WITHOUT_SAMPLES();
    const std::pair<const char*, const char*> cases[] = {
        {"v08-blank.skp", ""},
        {"v17-chapel.skp", "1 text, 28 dimensions, 7 guides"},
        {"v20-gondola.skp", "1 scene"},
        {"v25-frame.skp", "13 dimensions, 350 guides"},
    };
    // Compares the whole text, so the kinds, their order and the plural forms all count, and a
    // model that loses nothing gives an empty one.
    for (const auto& [name, lost] : cases) EXPECT_EQ(ReadSkpFile(Sample(name))->DescribeUncarried(), lost) << name;
}

TEST(SkpSamples, SmallOnesSurviveDamage) {
    SKIP_WITHOUT_SAMPLES();
    for (const char* name : {"v06-group.skp", "v21-image-without-data.skp"}) {
        SCOPED_TRACE(name);
        ExpectDamageIsSurvived(ReadFile(Sample(name)));
    }
}

TEST(SkpSamples, PinsAgreeWithTheMatrices) {
    SKIP_WITHOUT_SAMPLES();
    const std::string bytes = ReadFile(Sample("v16-placed-textures.skp"));
    const auto model = ReadSkpBytes(bytes);

    // The search goes on from the last hit, so the definitions have to come in the order of the
    // file.
    size_t pins = 0, searched = 0;
    for (const auto& definition : model->definitions) {
        const Geometry& geometry = definition->entities;
        const Face& face = geometry.faces.at(0);
        if (face.front.placement == none) continue;

        // The model keeps no pins. In the file they follow the matrices and directions of both sides.
        const TexturePlacement placement = geometry.placements[face.front.placement];
        searched = bytes.find(Raw(placement.matrix.rows[0].x, placement.matrix.rows[0].y), searched);
        ASSERT_NE(searched, std::string::npos);
        // Steps over a matrix and a direction for each side, 2 * (72 + 24) = 192 bytes, to where
        // the pins start.
        searched += 2 * (sizeof(Matrix3) + sizeof(double3));
        ByteReader in(std::string_view(bytes).substr(searched));

        const FaceFrame frame(face.plane.normal);
        const double2 tile = geometry.TextureOf(face.front)->tile;
        pins += in.List([&] {
            const auto [s, t, x, y] = in.Read<std::array<double, 4>>();
            // A pin holds a place in the texture and one on the face, in the axes of its frame.
            // The mapping is homogeneous, so its first two values are divided by the third. It
            // counts in tiles and the pin in lengths: with a tile 3 wide, an s of 6 has to give 2.
            const double3 uvq = geometry.MappingOf(face, face.front).At(frame.u * x + frame.v * y);
            EXPECT_NEAR(uvq.x / uvq.z, s / tile.x, 1e-6) << definition->name;
            EXPECT_NEAR(uvq.y / uvq.z, t / tile.y, 1e-6) << definition->name;
        });
    }
    EXPECT_GE(pins, 8);
}

}  // namespace
