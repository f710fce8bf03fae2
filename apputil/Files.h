#pragma once

#include <string>
#include <string_view>

#include <boost/filesystem/path.hpp>

namespace BrennickUtil {

/// The bytes of a regular file. Throws `boost::filesystem::filesystem_error`.
std::string ReadFile(const boost::filesystem::path& path);

/// The last element of a path that came from outside, split at either kind of separator, so that joining it to a
/// folder stays in that folder. Empty when it names no file, as with "maps/" or "..".
std::string LastPathElement(std::string_view path);

/// A new folder under the system's temporary folder that only this user can enter. It goes, with all that is in it,
/// when this object does.
class TemporaryFolder {
public:
    /// Throws `boost::filesystem::filesystem_error`.
    TemporaryFolder();
    TemporaryFolder(TemporaryFolder&& other) noexcept;
    ~TemporaryFolder();

    const boost::filesystem::path& Path() const { return path; }
    boost::filesystem::path operator/(const boost::filesystem::path& name) const { return path / name; }

private:
    boost::filesystem::path path;
};

}  // namespace BrennickUtil
