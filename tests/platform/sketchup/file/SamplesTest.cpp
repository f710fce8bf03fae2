#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/sketchup/file/ByteReader.h"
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
            doubleArea += start.Cross(transform.Apply(entities.vertices[entities.EndOf(use)]));
            Enclose(report, start);
        }
        ++report.faces;
        report.area += doubleArea.Length() / 2;
    }
    for (const auto& instance : entities.instances) {
        if (instance->definition->kind == Definition::Kind::Image) continue;
        ++report.placements;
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
    EXPECT_NEAR(report.area, expected["area"], 1e-6 * report.area);
    for (size_t i = 0; i < 3 && report.faces > 0; ++i) {
        EXPECT_NEAR(report.min[i], expected["bounds"][0][i], 1e-3);
        EXPECT_NEAR(report.max[i], expected["bounds"][1][i], 1e-3);
    }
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
        EXPECT_TRUE(Describe(*ReadSkpFile(folder / name)) == Describe(*model));
        if (const auto report = SkpCheck(folder / name)) ExpectMeasurements(*report, expected);
    }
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

    size_t pins = 0, searched = 0;
    for (const auto& definition : model->definitions) {
        const Geometry& geometry = definition->entities;
        const Face& face = geometry.faces.at(0);
        if (face.front.placement == none) continue;

        // The model keeps no pins. In the file they follow the matrices and directions of both sides.
        const TexturePlacement placement = geometry.placements[face.front.placement];
        searched = bytes.find(Raw(placement.matrix.rows[0].x, placement.matrix.rows[0].y), searched);
        ASSERT_NE(searched, std::string::npos);
        searched += 2 * (sizeof(Matrix3) + sizeof(double3));
        ByteReader in(std::string_view(bytes).substr(searched));

        const FaceFrame frame(face.plane.normal);
        const double2 tile = geometry.TextureOf(face.front)->tile;
        pins += in.List([&] {
            const auto [s, t, x, y] = in.Read<std::array<double, 4>>();
            const double3 uvq = geometry.MappingOf(face, face.front).At(frame.u * x + frame.v * y);
            EXPECT_NEAR(uvq.x / uvq.z, s / tile.x, 1e-6) << definition->name;
            EXPECT_NEAR(uvq.y / uvq.z, t / tile.y, 1e-6) << definition->name;
        });
    }
    EXPECT_GE(pins, 8);
}

}  // namespace
