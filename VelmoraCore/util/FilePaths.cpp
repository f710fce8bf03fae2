/*
 * Turns the file names that models carry into paths on disk, and paths on disk into the names that
 * exports write. Bytes that may not be UTF-8 are converted one path element at a time. A map is
 * taken from its absolute path if it exists there, and is otherwise sought through the caller's
 * MapFinder, which keeps its folder listings from call to call.
 */
#include "VelmoraCore/util/FilePaths.h"

#include <system_error>

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/operations.hpp>
#include <fcntl.h>
#include <unistd.h>

#include "VelmoraCore/util/MapFinder.h"
#include "apputil/Logger.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

namespace Velmora::Utils {

std::string stringToUTF8(const std::string& text) {
    return BrennickUtil::ToValidUtf8(text);
}

std::string PathToUtf8(const fs::path& p) {
    std::string text;
    std::string_view rest = p.native();
    while (!rest.empty()) {
        // The search starts at 1, so a leading slash stays with its element and no element is
        // empty, which lets the loop end: "/a/b" is taken as "/a" and "/b".
        const std::string_view element = rest.substr(0, rest.find('/', 1));
        text += BrennickUtil::ToValidUtf8(element);
        rest.remove_prefix(element.size());
    }
    return text;
}

std::vector<fs::path> PathSpellings(const fs::path& p) {
    const std::string utf8 = PathToUtf8(p);
    if (utf8 == p.string()) return {p};
    return {p, utf8};
}

bool IsPathValid(const fs::path& p, boost::system::error_code& ec) {
    return fs::status(p, ec).type() != fs::status_error;
}

std::set<fs::path> ListDirectories(const fs::path& root, int depth) {
    std::set<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(root, fs::directory_options::skip_permission_denied)) {
        // A looping link somewhere near a model is no reason to refuse the model.
        boost::system::error_code unknown;
        if (!fs::is_directory(entry.status(unknown))) continue;
        folders.insert(entry.path());
        // The depth also ends a loop of links, since links to folders are followed. With depth 2,
        // root/a and root/a/b are listed but root/a/b/c is not.
        if (depth > 1) folders.merge(ListDirectories(entry.path(), depth - 1));
    }
    return folders;
}

void ConvertDirectorySeparators(fs::path& p) {
    p = BrennickUtil::Replace(p.string(), "\\", "/");
}

fs::path ConsolidateFilePath(MapFinder& base, const fs::path& p) {
    Logger::Get()->info("Consolidating path {}", p);
    if (p.has_root_directory() && fs::exists(p)) {
        Logger::Get()->debug("The path is already valid");
        return p;
    }
    // An absolute path that does not exist comes here too, and Find then looks for its file name
    // alone.
    const fs::path found = base.Find(p);
    if (!found.empty()) Logger::Get()->info("Found {0} in {1}", p, found);
    return found;
}

std::string WhyUnusable(const fs::path& map) {
    boost::system::error_code error;
    const fs::file_status status = fs::status(map, error);
    if (error) return error.message();
    if (fs::is_directory(status)) return std::generic_category().message(EISDIR);
    if (!fs::is_regular_file(status)) return "not a regular file";
    // Asked of the file itself: the permissions tell nothing of who this process is.
    const int file = ::open(map.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // errno is read at once, as a later call may change it.
    if (file < 0) return std::generic_category().message(errno);
    ::close(file);
    const uintmax_t size = fs::file_size(map, error);
    if (error) return error.message();
    return size == 0 ? "the file is empty" : "";
}

fs::path FormatPath(const Options& options, const fs::path& p) {
    if (options.absolutePaths) return p;
    std::string joined = options.relativePathsPrefix;
    const size_t last = joined.find_last_of("/\\");
    // The prefix "C:\maps" gives "C:\maps\wood.png", "maps" gives "maps/wood.png", and one that
    // ends in a separator gets no second. An empty prefix leaves the bare name.
    if (!joined.empty() && last != joined.size() - 1) joined += last == std::string::npos ? '/' : joined[last];
    return joined + p.filename().string();
}

fs::path FormatCompanionPath(const Options& options, const fs::path& p) {
    return options.absolutePaths ? p : p.filename();
}

}  // namespace Velmora::Utils
