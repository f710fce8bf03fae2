#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gmock/gmock.h>
#include <sys/resource.h>

#include "apputil/Files.h"
#include "apputil/Paths.h"

namespace fs = boost::filesystem;

namespace Testing {

using BrennickUtil::ReadFile;
using BrennickUtil::TemporaryFolder;

/// Where Debian's assimp-testmodels puts its models.
inline const fs::path assimpModels = "/usr/share/assimp/models";

/// The folder that VELMORA_SAMPLES names, or an empty path.
fs::path SamplesDir();

#define SKIP_WITHOUT_SAMPLES() \
    if (Testing::SamplesDir().empty()) GTEST_SKIP() << "VELMORA_SAMPLES is not set"

/// Writes a file, creating its folders, and returns its path.
fs::path WriteFile(const fs::path& path, std::string_view bytes);

/// Writes a colour gradient in the format that the extension names, creating its folders, and returns its path.
fs::path WriteImage(const fs::path& path, int width = 4, int height = 2, int channels = 3);

/// One colour, (200, 100, 50), at falling alphas, left to right.
constexpr uint8_t alphaFixtureColour[] = {200, 100, 50};
constexpr uint8_t alphaFixtureAlphas[] = {255, 192, 128, 16, 1};

/// The alpha fixture as the format that the extension names stores it: colours multiplied by alpha in EXR files and,
/// at 16 bits, in TIFF files; as they are in others; WebP files lossless. Returns its path.
fs::path WriteAlphaFixture(const fs::path& path);

/// An IFF image whose header places it some two billion texels to the right: the library's IFF reader crashes on it.
fs::path WriteCrashingImage(const fs::path& path);

/// The names in a folder, sorted.
std::vector<std::string> ListFolder(const fs::path& folder);

/// The bytes that the heap has given out. Unlike the resident size, this is exact. It stays zero under the sanitizers,
/// which bring their own heap.
size_t HeapInUse();

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool isHeapMeasured = false;
#else
inline constexpr bool isHeapMeasured = true;
#endif

#define SKIP_WITHOUT_HEAP_MEASURE() \
    if (!Testing::isHeapMeasured) GTEST_SKIP() << "the sanitizers' own heap leaves nothing for HeapInUse to measure"

/// The codes of a queue of errors, oldest first.
template <typename Record>
std::vector<int> Codes(std::queue<Record> queue) {
    std::vector<int> codes;
    for (; !queue.empty(); queue.pop()) codes.push_back(static_cast<int>(queue.front().code));
    return codes;
}

/// Collects what is logged while it lives, as lines of "level: message". Make and end it while no other thread logs.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    std::string Text() const { return stream.str(); }

private:
    std::ostringstream stream;
};

/// While it lives the process works in `folder`.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : previous(fs::current_path()) {
        // The module's folder is looked up once, and this program may have been started by a relative path.
        BrennickUtil::Paths::InCoreDir("");
        fs::current_path(folder);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    ~WorkingFolder() { fs::current_path(previous); }

private:
    fs::path previous;
};

/// While it lives no file can grow beyond `bytes`, and a write that tries fails as on a full disk. The log is muted.
class FullDisk {
public:
    explicit FullDisk(size_t bytes);
    ~FullDisk();

private:
    rlimit previous;
};

}  // namespace Testing
