#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <assimp/DefaultIOSystem.h>
#include <assimp/IOStream.hpp>
#include <boost/filesystem/fstream.hpp>

namespace Velmora {

class UnicodeIOStream : public Assimp::IOStream {
public:
    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    aiReturn Seek(size_t offset, aiOrigin origin) override;
    size_t Tell() const override;

    /// Measured once: it does not follow later writes.
    size_t FileSize() const override;

    void Flush() override;

private:
    friend class UnicodeIOSystem;

    UnicodeIOStream(boost::filesystem::path path, std::ios::openmode mode, bool& writeFailed);

    boost::filesystem::path path;
    mutable boost::filesystem::filebuf stream;
    mutable int64_t fileSize = -1;
    bool& writeFailed;
};

/// Gives Assimp files by UTF-8 names, whatever characters those hold.
class UnicodeIOSystem : public Assimp::DefaultIOSystem {
public:
    /// A file to read below the first of `modelFolders` that is not there is read from the same place below the next
    /// that has it, as a model opened through a link looks for its companion files beside the link, then beside
    /// what the link leads to.
    explicit UnicodeIOSystem(std::vector<boost::filesystem::path> modelFolders = {})
        : modelFolders(std::move(modelFolders)) {}

    bool Exists(const char* file) const override;

    /// Of `mode` only the letters r, w and b count. Null when the file cannot be opened.
    Assimp::IOStream* Open(const char* file, const char* mode) override;

    void Close(Assimp::IOStream* stream) override;

    /// Whether a write to one of its streams fell short, which Assimp's exporters overlook.
    bool WriteFailed() const { return writeFailed; }

private:
    boost::filesystem::path Locate(const char* file) const;

    std::vector<boost::filesystem::path> modelFolders;
    bool writeFailed = false;
};

}  // namespace Velmora
