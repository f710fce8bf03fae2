#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "VelmoraCore/session/Session.h"
#include "platform/math/Vector.h"
#include "tests/support/Support.h"

namespace Testing {

/// What a model shows, with every group and instance expanded.
struct Measures {
    size_t faces = 0;
    double area = 0;
    math::double3 min{INFINITY, INFINITY, INFINITY};
    math::double3 max{-INFINITY, -INFINITY, -INFINITY};

    // Only of a .skp file.
    /// The area inside the faces' loops, as a reader takes it that does not triangulate them.
    double loopArea = 0;
    size_t edges = 0;
    size_t softEdges = 0;
    size_t groups = 0;
    size_t instances = 0;
    size_t componentDefinitions = 0;
    size_t materials = 0;
};

/// The loaded meshes, placed by the model's tree, in the file's own unit.
Measures MeasureModel(const Velmora::Model& model);

/// A saved file, read back through the SketchUp API. Throws when that fails.
Measures MeasureSkp(const fs::path& file);

/// Expects the same area and bounds. `tolerance` is a share of the area and of the diagonal.
void ExpectSameShape(const Measures& actual, const Measures& expected, double tolerance = 1e-4);

/// The text of an .obj file: six quads without normals, around the box from `min` to `max`.
std::string BoxObj(const math::double3& min = {0, 0, 0}, const math::double3& max = {10, 10, 10});

/// A session with a temporary folder for its input and output. Change `session.modifiers` between load and export.
struct Conversion {
    /// Replaces the import. Loading an FBX file can write beside it, so pass such a file through `CopyIn`.
    bool Load(const fs::path& file);

    /// Writes the text into the folder and loads it.
    bool Load(const std::string& name, std::string_view text) { return Load(WriteFile(folder / name, text)); }

    fs::path CopyIn(const fs::path& file) const { return WriteFile(folder / file.filename(), ReadFile(file)); }

    /// Writes `output`.
    bool Export(bool singleMaterial = false, bool theaModPath = false);

    /// Exports and reads the file back. Throws when either fails, and fails the test on a structural fault.
    Measures ExportAndMeasure();

    Velmora::Import& GetImport() const { return *session.imports.at(0); }
    Velmora::Model& GetModel() const { return *GetImport().model; }
    std::vector<int> Errors() const { return Codes(session.errors.errors); }
    std::vector<int> Warnings() const { return Codes(session.errors.warnings); }

    TemporaryFolder folder;
    TemporaryFolder outputFolder;
    fs::path output = outputFolder / "out.skp";
    Velmora::Session session;
};

}  // namespace Testing
