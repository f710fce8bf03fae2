// Damaged images of the formats that the decoder program reads. Whatever its readers make of them, the host sees
// nothing but a PNG file or a failure.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "apputil/AtomicFile.h"
#include "apputil/ConvertImage.h"
#include "apputil/Files.h"

namespace {

/// The extension leads the library to its first reader; the others try the file after it.
constexpr const char* extensions[] = {".iff", ".sgi", ".dds", ".dpx", ".pic", ".bmp", ".tga",  ".tif",  ".ico",
                                      ".gif", ".psd", ".exr", ".hdr", ".rla", ".jp2", ".webp", ".fits", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const BrennickUtil::TemporaryFolder folder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto path = folder / (std::string("image") + extensions[size % std::size(extensions)]);
    BrennickUtil::WriteFileAtomically(path, bytes);

    std::string png;
    if (BrennickUtil::ConvertImageToPng(path, png).success && !png.starts_with("\x89PNG")) __builtin_trap();
    return 0;
}
