#include "VelmoraCore/util/UnicodeIOSystem.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace Velmora {

// A file buffer has one position for reading and writing, and no error state that would refuse a seek after a read
// has met the end of the file.
UnicodeIOStream::UnicodeIOStream(fs::path filePath, std::ios::openmode mode, bool& writeFailed)
    : path(std::move(filePath)), writeFailed(writeFailed) {
    stream.open(path, mode);
}

size_t UnicodeIOStream::Read(void* buffer, size_t size, size_t count) {
    if (size == 0) return 0;
    return static_cast<size_t>(stream.sgetn(static_cast<char*>(buffer), static_cast<std::streamsize>(size * count))) /
           size;
}

size_t UnicodeIOStream::Write(const void* buffer, size_t size, size_t count) {
    if (size == 0) return 0;
    const auto wanted = static_cast<std::streamsize>(size * count);
    const std::streamsize written = stream.sputn(static_cast<const char*>(buffer), wanted);
    if (written != wanted || stream.pubsync() != 0) writeFailed = true;
    return static_cast<size_t>(written) / size;
}

aiReturn UnicodeIOStream::Seek(size_t offset, aiOrigin origin) {
    const auto from = origin == aiOrigin_SET ? std::ios::beg : origin == aiOrigin_CUR ? std::ios::cur : std::ios::end;
    return stream.pubseekoff(static_cast<std::streamoff>(offset), from) >= 0 ? aiReturn_SUCCESS : aiReturn_FAILURE;
}

size_t UnicodeIOStream::Tell() const {
    return static_cast<size_t>(stream.pubseekoff(0, std::ios::cur));
}

size_t UnicodeIOStream::FileSize() const {
    if (fileSize < 0) fileSize = static_cast<int64_t>(fs::file_size(path));
    return static_cast<size_t>(fileSize);
}

void UnicodeIOStream::Flush() {
    stream.pubsync();
}

fs::path UnicodeIOSystem::Locate(const char* file) const {
    const fs::path path(file);
    boost::system::error_code unknown;
    if (modelFolders.size() < 2 || fs::exists(path, unknown)) return path;
    const fs::path& first = modelFolders.front();
    const auto [inFirst, rest] = std::mismatch(first.begin(), first.end(), path.begin(), path.end());
    if (inFirst != first.end() || rest == path.end()) return path;

    fs::path below;
    for (auto element = rest; element != path.end(); ++element) below /= *element;
    for (auto folder = modelFolders.begin() + 1; folder != modelFolders.end(); ++folder) {
        if (fs::exists(*folder / below, unknown)) return *folder / below;
    }
    return path;
}

bool UnicodeIOSystem::Exists(const char* file) const {
    return fs::exists(Locate(file));
}

Assimp::IOStream* UnicodeIOSystem::Open(const char* file, const char* mode) {
    std::ios::openmode flags{};
    for (const char letter : std::string_view(mode)) {
        if (letter == 'r') flags |= std::ios::in;
        if (letter == 'w') flags |= std::ios::out;
        if (letter == 'b') flags |= std::ios::binary;
    }
    const fs::path path = flags & std::ios::out ? fs::path(file) : Locate(file);
    // A folder opens for reading, but only to fail later: an .obj file with an empty "mtllib" names one.
    if (boost::system::error_code unknown; fs::is_directory(path, unknown)) return nullptr;

    std::unique_ptr<UnicodeIOStream> stream(new UnicodeIOStream(path, flags, writeFailed));
    return stream->stream.is_open() ? stream.release() : nullptr;
}

void UnicodeIOSystem::Close(Assimp::IOStream* stream) {
    delete stream;
}

}  // namespace Velmora
