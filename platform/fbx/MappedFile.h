#pragma once

#include <string_view>

#include <boost/filesystem/path.hpp>

namespace Fbx {

/// The bytes of a regular file, of which only the pages that are looked at are read.
class MappedFile {
public:
    /// Throws `boost::filesystem::filesystem_error`.
    explicit MappedFile(const boost::filesystem::path& path);
    ~MappedFile();

    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view Bytes() const { return {static_cast<const char*>(address), size}; }

private:
    void* address = nullptr;
    size_t size;
};

}  // namespace Fbx
