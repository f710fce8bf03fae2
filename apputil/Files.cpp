/*
 * Turns paths from outside into plain or bounded names, reads whole files, makes folders and words
 * file errors. The FileFailure overloads end in the one that takes an error code, and AbsolutePath
 * goes through PlainPath. PlainPath works on the text of a path and asks the file system only when
 * a ".." step may follow a symbolic link. Nothing is shared between calls.
 */
#include "apputil/Files.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

namespace fs = boost::filesystem;

namespace BrennickUtil {

std::string FileFailure(const fs::path& path, const boost::system::error_code& reason) {
    return reason ? path.string() + ": " + reason.message() : path.string();
}

// A `systemError` of 0 makes a code that tests false, so the text is then the path alone.
std::string FileFailure(const fs::path& path, int systemError) {
    return FileFailure(path, {systemError, boost::system::system_category()});
}

std::string FileFailure(const fs::filesystem_error& error) {
    return FileFailure(error.path1(), error.code());
}

std::string ReadFile(const fs::path& path) {
    std::string bytes(fs::file_size(path), '\0');
    fs::ifstream file(path, std::ios::binary);
    // A file that shrank after its size was taken gives a short read, which fails here too.
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        throw fs::filesystem_error("cannot read file", path, {errno, boost::system::system_category()});
    }
    return bytes;
}

std::string LastPathElement(std::string_view path) {
    path = path.substr(0, path.find('\0'));
    // With no separator the search gives npos, and adding 1 wraps to 0, so the whole path is the
    // name.
    const std::string_view name = path.substr(path.find_last_of("/\\") + 1);
    return name == "." || name == ".." ? std::string() : std::string(name);
}

fs::path PlainPath(const fs::path& path) {
    fs::path plain;
    for (const fs::path& step : path) {
        if (step == ".") continue;
        // Leading ".." steps of a relative path have nothing to take back, so "../../a" stays as
        // it is.
        if (step != ".." || plain.empty() || plain.filename() == "..") {
            plain /= step;
            continue;
        }
        // The root is its own parent, so "/../a" is "/a".
        if (plain == plain.root_path()) continue;

        boost::system::error_code error;
        if (fs::is_symlink(plain, error)) {
            fs::path target = fs::canonical(plain, error);
            // A link that leads nowhere is the file system's to refuse.
            if (error) {
                plain /= step;
                continue;
            }
            // If "out/link" leads to "/data/x", "out/link/../a" is "/data/a", not "out/a".
            plain = std::move(target);
        }
        plain = plain.parent_path();
    }
    return plain.empty() && !path.empty() ? "." : plain;
}

std::string FittingFileName(std::string_view stem, std::string_view ending) {
    constexpr size_t longestName = NAME_MAX;
    constexpr uint32_t fnvOffset = 2166136261u, fnvPrime = 16777619u;
    uint32_t hash = fnvOffset;
    for (const char c : stem) hash = (hash ^ static_cast<unsigned char>(c)) * fnvPrime;
    const std::string digest = fmt::format("~{:08x}", hash);
    if (stem.size() + ending.size() <= longestName || ending.size() + digest.size() >= longestName) {
        return std::string(stem) + std::string(ending);
    }

    // With ".skp" as the ending, 255 - 4 - 9 keeps 242 bytes of the stem. `stem[kept]` is the
    // first byte dropped, so the cut moves back while that byte continues a UTF-8 character.
    size_t kept = longestName - ending.size() - digest.size();
    const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    while (kept > 0 && continues(stem[kept])) --kept;
    return std::string(stem.substr(0, kept)) + digest + std::string(ending);
}

fs::path AbsolutePath(const fs::path& path) {
    return path.empty() ? fs::path() : PlainPath(fs::absolute(path));
}

void CreateFolders(const fs::path& folder) {
    // Boost strips a last "." or ".." before it creates, and fails for a path of nothing else, which always exists.
    if (!folder.empty() && !fs::is_directory(folder)) fs::create_directories(folder);
}

TemporaryFolder::TemporaryFolder() {
    std::string name = fs::absolute(fs::temp_directory_path() / "velmora-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place.
    if (!mkdtemp(name.data())) {
        throw fs::filesystem_error("cannot create a temporary folder", name, {errno, boost::system::system_category()});
    }
    path = name;
}

// The source is left with an empty path, so its destructor removes nothing.
TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept : path(std::exchange(other.path, {})) {}

TemporaryFolder::~TemporaryFolder() {
    boost::system::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
}

}  // namespace BrennickUtil
