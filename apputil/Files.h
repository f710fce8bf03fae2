#pragma once

#include <string>
#include <string_view>

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

namespace BrennickUtil {

/// An error's details, and the log's, for a file that could not be used: its path and the system's reason, as in
/// "/out/a.skp: Permission denied". The path alone when there is no reason.
std::string FileFailure(const boost::filesystem::path& path, const boost::system::error_code& reason);
std::string FileFailure(const boost::filesystem::path& path, int systemError);

/// The same for the first path of the error.
std::string FileFailure(const boost::filesystem::filesystem_error& error);

/// The bytes of a regular file. Throws `boost::filesystem::filesystem_error`.
std::string ReadFile(const boost::filesystem::path& path);

/// The last element of a path that came from outside, split at either kind of separator, so that joining it to a
/// folder stays in that folder. Empty when it names no file, as with "maps/" or "..".
std::string LastPathElement(std::string_view path);

/// The path that the file system reads in `path`, without "." steps and without the ".." steps that it takes back:
/// each one with the step before it, unless that step is a symbolic link, which is followed first. Paths that come
/// from outside pass through here once, so that "./a.skp" and "out/../a.skp" are "a.skp" to everything after.
/// "." for a path that comes to nothing, and empty only for an empty one.
boost::filesystem::path PlainPath(const boost::filesystem::path& path);

/// `stem` followed by `ending`, as a name that a folder takes: when the whole is longer than a file name may be, the
/// stem is cut at a character and given a digest of itself, so that long stems that differ still give names that
/// differ.
std::string FittingFileName(std::string_view stem, std::string_view ending);

/// A path that came from outside, made absolute against the working folder of the moment and plain, so that a later
/// change of that folder does not move the file it names. Empty for an empty one.
boost::filesystem::path AbsolutePath(const boost::filesystem::path& path);

/// Creates `folder` with every missing parent. Unlike Boost's own, takes a path that ends in "." or "..".
/// Throws `boost::filesystem::filesystem_error`.
void CreateFolders(const boost::filesystem::path& folder);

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
