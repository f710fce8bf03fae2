// Damaged images of the formats that the decoder program reads, through the reader that its copies run, here in the
// fuzzer's own process so that the sanitizers see the readers at work. A reader may refuse a file, but must say why;
// what it accepts must be an image that the PNG encoder takes.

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

    BrennickUtil::Pixels pixels;
    const auto result = BrennickUtil::ReadImageInProcess(path, pixels);
    if (result.success != result.message.empty()) __builtin_trap();
    if (!result.success) return 0;
    if (pixels.Count() == 0 || pixels.channels < 1 || pixels.channels > 4) __builtin_trap();
    if (pixels.data.size() != pixels.Count() * pixels.channels) __builtin_trap();
    std::string png;
    if (!BrennickUtil::EncodePng(pixels, png).success) __builtin_trap();
    return 0;
}
