/*
 * Turns bytes or a file into a model, and writes a model as an archive. Both ways of reading meet
 * in ReadModel, where the header chooses between the ZIP reader and the archive reader. The result
 * is then linked and its nesting measured, and a model is returned only if each step passes.
 */
#include "platform/sketchup/file/SkpFile.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "platform/sketchup/file/ArchiveReader.h"
#include "platform/sketchup/file/ArchiveWriter.h"
#include "platform/sketchup/file/Fields.h"
#include "platform/sketchup/file/ZipReader.h"
#include "platform/sketchup/model/Hierarchy.h"

namespace skp {
namespace {

constexpr int oldestArchive = 6, newestArchive = 20;
constexpr std::string_view zipMark = "VFF";
constexpr uint16_t zipReaderLevel = 1;

// A few kilobytes of definitions that each place the next twice would keep whatever expands them busy for ever.
constexpr double maxPlacements = 1e8;

/// From a text like "{8.0.1}".
int MajorVersion(std::string_view text) {
    // Stays 0 if no number follows the brace, which counts as too old unless a ZIP mark comes
    // next.
    int major = 0;
    if (text.starts_with('{')) std::from_chars(text.data() + 1, text.data() + text.size(), major);
    return major;
}

void ReadContainer(ByteReader in, Model& model) {
    Expect(in.Sees(stringMark) && in.String() == fileSignature, "this is no SketchUp model");
    const int version = MajorVersion(in.String());

    // The mark is tested before the version, so a ZIP container is read whatever its version text
    // says.
    if (in.Sees(zipMark)) {
        in.Skip(zipMark.size() + 2);
        if (in.U16() > zipReaderLevel) throw VersionTooNew();
        in.Skip(6);
        ReadZipContainer(in.Bytes(in.Remaining()), model);
    } else if (version > newestArchive) {
        // With fewer bytes left than the mark has, the file counts as cut short, not as too new.
        Expect(in.Remaining() >= zipMark.size(), "the data ends too early");
        throw VersionTooNew();
    } else {
        Expect(version >= oldestArchive, "the file is older than SketchUp 6");
        ArchiveReader(in, version, model).Read();
    }
}

void CheckNesting(const Model& model) {
    struct Extent {
        int levels = 0;
        double placements = 0;
    };
    std::unordered_map<const Definition*, Extent> extents;
    const auto measure = [&](const Entities& entities) {
        Extent extent;
        for (const auto& instance : entities.instances) {
            const Extent& inner = extents[instance->definition.get()];
            // A definition that places a leaf twice has 1 level and 2 placements; one that places
            // that twice has 2 levels and 2 + 1 + 2 + 1 = 6 placements.
            extent = {std::max(extent.levels, inner.levels + 1), extent.placements + inner.placements + 1};
        }
        Expect(extent.levels <= maxNesting && extent.placements <= maxPlacements, "components nest beyond reason");
        return extent;
    };
    for (const Definition* definition : InnermostFirst(model.root, model.definitions)) {
        extents[definition] = measure(definition->entities);
    }
    // The root is no definition, so it is measured last, just for the check.
    measure(model.root);
}

std::unique_ptr<Model> ReadModel(const ByteReader& in) {
    auto model = std::make_unique<Model>();
    ReadContainer(in, *model);
    try {
        model->Link();
    } catch (const std::invalid_argument& error) {
        throw FormatError(error.what());
    }
    CheckNesting(*model);
    return model;
}

}  // namespace

std::unique_ptr<Model> ReadSkpBytes(std::string_view bytes) {
    return ReadModel(ByteReader(bytes));
}

std::unique_ptr<Model> ReadSkpFile(const boost::filesystem::path& path) {
    FileWindow file(path);
    return ReadModel(ByteReader(file));
}

void WriteSkpFile(const Model& model, const boost::filesystem::path& path) {
    ObjectWriter out(path);
    WriteArchive(model, out);
    out.Commit();
}

}  // namespace skp
