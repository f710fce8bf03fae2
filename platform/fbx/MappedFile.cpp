#include "platform/fbx/MappedFile.h"

#include <cerrno>

#include <boost/filesystem/operations.hpp>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace Fbx {

MappedFile::MappedFile(const fs::path& path) : size(fs::file_size(path)) {
    if (size == 0) return;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    address = descriptor < 0 ? MAP_FAILED : mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    const boost::system::error_code error(errno, boost::system::system_category());
    if (descriptor >= 0) close(descriptor);
    if (address == MAP_FAILED) throw fs::filesystem_error("cannot read file", path, error);
}

MappedFile::~MappedFile() {
    if (address) munmap(address, size);
}

}  // namespace Fbx
