#include "apputil/AtomicFile.h"

#include <cerrno>
#include <utility>

#include <boost/filesystem/operations.hpp>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;

namespace BrennickUtil {
namespace {

[[noreturn]] void Fail(const char* what, const fs::path& path, int error = errno) {
    throw fs::filesystem_error(what, path, {error, boost::system::system_category()});
}

/// A hidden name beside `target` that nothing else has. Libraries that insist on a name tell the format by its
/// extension, and compare it in lower case.
fs::path HiddenNameBeside(const fs::path& target) {
    return target.parent_path() /
           (fs::unique_path(".%%%%%%%%%%%%%%%%.tmp").string() + ToLowerCase(target.extension().string()));
}

/// Whether the file system of the folder cannot make a file without a name, so that one with a name must do.
bool LacksUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

AtomicFile::AtomicFile(fs::path targetPath, bool openedByName) : target(std::move(targetPath)) {
    // A rename would gladly replace a device or a write-protected file.
    struct stat existing;
    const bool replaces = stat(target.c_str(), &existing) == 0;
    if (replaces && S_ISDIR(existing.st_mode)) Fail("not a regular file", target, EISDIR);
    if (replaces && !S_ISREG(existing.st_mode)) Fail("not a regular file", target, EINVAL);
    if (replaces ? access(target.c_str(), W_OK) != 0 : errno != ENOENT) Fail("cannot write file", target);
    if (target.empty()) Fail("cannot create file", target, ENOENT);

    // Until it is whole the file has no name, so that a process killed meanwhile leaves nothing behind.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!openedByName) descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0 && (openedByName || LacksUnnamedFiles(errno))) {
        temporary = HiddenNameBeside(target);
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (descriptor < 0) Fail("cannot create file", target);
    if (replaces) fchmod(descriptor, existing.st_mode & 0777);
}

AtomicFile::~AtomicFile() {
    if (descriptor >= 0) close(descriptor);
    if (!temporary.empty()) unlink(temporary.c_str());
}

void AtomicFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR) Fail("cannot write file", target);
        if (written > 0) bytes.remove_prefix(static_cast<size_t>(written));
    }
}

void AtomicFile::Close() {
    if (descriptor < 0) return;
    // An unnamed file can only be named while it is open. Its name is hidden until the rename, which replaces the
    // target in one step.
    if (temporary.empty()) {
        const fs::path named = HiddenNameBeside(target);
        const std::string handle = fmt::format("/proc/self/fd/{}", descriptor);
        if (linkat(descriptor, "", AT_FDCWD, named.c_str(), AT_EMPTY_PATH) != 0 &&
            linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            Fail("cannot write file", target);
        }
        temporary = named;
    }
    if (close(std::exchange(descriptor, -1)) != 0) Fail("cannot write file", target);
}

void AtomicFile::Commit() {
    Close();
    if (rename(temporary.c_str(), target.c_str()) != 0) Fail("cannot write file", target);
    temporary.clear();
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes) {
    AtomicFile file(target);
    file.Write(bytes);
    file.Commit();
}

}  // namespace BrennickUtil
