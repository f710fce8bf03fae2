#pragma once

#include <memory>
#include <stdexcept>
#include <string_view>

#include <boost/filesystem/path.hpp>

namespace skp {

class Model;

/// The bytes are no SketchUp model, or a damaged one.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The file needs a newer reader than this one.
struct VersionTooNew : std::runtime_error {
    VersionTooNew() : std::runtime_error("the file was saved by a newer version of SketchUp") {}
};

/// Reads a file saved by SketchUp 6 or later. The bytes may be hostile: what comes back is consistent throughout.
/// Throws `FormatError` or `VersionTooNew`.
std::unique_ptr<Model> ReadSkpBytes(std::string_view bytes);

/// As `ReadSkpBytes`. Also throws `boost::filesystem::filesystem_error`.
std::unique_ptr<Model> ReadSkpFile(const boost::filesystem::path& path);

/// Writes a SketchUp 8 file. Throws `boost::filesystem::filesystem_error`, leaving a file at `path` as it was.
void WriteSkpFile(const Model& model, const boost::filesystem::path& path);

}  // namespace skp
