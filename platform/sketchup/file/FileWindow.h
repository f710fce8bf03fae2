#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/filesystem/fstream.hpp>

namespace skp {

/// Shows a regular file piece by piece, since an archive is several times the size of the model in it.
/// Failures throw `boost::filesystem::filesystem_error`.
class FileWindow {
public:
    explicit FileWindow(const boost::filesystem::path& path);

    /// The bytes that no view has shown yet.
    uint64_t Unseen() const { return unseen; }

    /// A view of `count` bytes or more, which the file must have. It begins with `rest`, the end of the last view,
    /// which is no longer valid.
    std::string_view Slide(std::string_view rest, size_t count);

private:
    boost::filesystem::path path;
    uint64_t unseen;
    boost::filesystem::ifstream file;
    std::string buffer;
};

}  // namespace skp
