#include "apputil/AtomicFile.h"

#include <cerrno>
#include <utility>

#include <boost/filesystem/operations.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;

namespace BrennickUtil {
namespace {

[[noreturn]] void Fail(const char* what, const fs::path& path, int error = errno) {
    throw fs::filesystem_error(what, path, {error, boost::system::system_category()});
}

}  // namespace

AtomicFile::AtomicFile(fs::path targetPath) : target(std::move(targetPath)) {
    // A rename would gladly replace a device or a write-protected file.
    struct stat existing;
    const bool replaces = stat(target.c_str(), &existing) == 0;
    if (replaces && S_ISDIR(existing.st_mode)) Fail("not a regular file", target, EISDIR);
    if (replaces && !S_ISREG(existing.st_mode)) Fail("not a regular file", target, EINVAL);
    if (replaces ? access(target.c_str(), W_OK) != 0 : errno != ENOENT) Fail("cannot write file", target);
    if (target.empty()) Fail("cannot create file", target, ENOENT);

    // Libraries that insist on a name tell the format by its extension, and compare it in lower case.
    temporary = target.parent_path() /
                (fs::unique_path(".%%%%%%%%%%%%%%%%.tmp").string() + ToLowerCase(target.extension().string()));
    descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
    if (descriptor >= 0 && close(std::exchange(descriptor, -1)) != 0) Fail("cannot write file", target);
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
