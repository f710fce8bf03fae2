/*
 * Keeps one stretch of a file in `buffer`; each `Slide` moves the unread tail to the front and
 * reads on behind it.
 */
#include "platform/sketchup/file/FileWindow.h"

#include <algorithm>
#include <cerrno>

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace skp {
namespace {

constexpr size_t usualSize = 1 << 18;

}  // namespace

FileWindow::FileWindow(const fs::path& path) : path(path), unseen(fs::file_size(path)), file(path, std::ios::binary) {}

std::string_view FileWindow::Slide(std::string_view rest, size_t count) {
    const size_t kept = rest.size();
    // With three bytes kept and eight wanted, this reads 262141 more, or what is left if that is
    // less.
    const size_t added = std::min<uint64_t>(std::max(count, usualSize) - kept, unseen);
    // `rest` points into `buffer`, so it must be moved before `resize`, which may reallocate.
    buffer.replace(0, kept, rest);
    buffer.resize(kept + added);
    if (!file.read(buffer.data() + kept, static_cast<std::streamsize>(added))) {
        throw fs::filesystem_error("cannot read file", path, {errno, boost::system::system_category()});
    }
    unseen -= added;
    return buffer;
}

}  // namespace skp
