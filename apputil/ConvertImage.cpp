#include "apputil/ConvertImage.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>
#include <boost/filesystem/exception.hpp>

#include "apputil/AtomicFile.h"

namespace fs = boost::filesystem;

namespace BrennickUtil {
namespace {

constexpr OIIO::imagesize_t maxImageBytes = std::numeric_limits<int32_t>::max();

/// The HEIF writer copies each row at the length of its own rows, which it pads to at least 64 pixels, and so reads
/// past the end of the last one.
constexpr size_t overreadPixels = 64;

ConvertImageResult Failure(std::string message) {
    return {false, std::move(message)};
}

/// Why the file at `path` is not the image that `spec` describes. Some writers report success for an image that they
/// cannot encode, and leave a file that is empty or holds only a header.
std::optional<std::string> Unreadable(const fs::path& path, const OIIO::ImageSpec& spec) {
    const auto reader = OIIO::ImageInput::open(path.string());
    if (!reader) return OIIO::geterror();
    if (reader->spec().width != spec.width || reader->spec().height != spec.height) return "it has another size";
    return {};
}

ConvertImageResult WriteImage(const fs::path& output, const OIIO::ImageSpec& spec, const std::vector<uint8_t>& pixels) {
    // Some of the library's writers overlook a failed write, so those that can encode in memory do. That memory must
    // outlive the writer, which may still flush as it goes.
    std::vector<unsigned char> encoded;
    OIIO::Filesystem::IOVecOutput memory(encoded);
    const auto writer = OIIO::ImageOutput::create(output.string());
    if (!writer) return Failure("Cannot open output image: " + OIIO::geterror());

    std::string step = "Cannot open output image: ";
    try {
        AtomicFile file(output);
        if (writer->supports("ioproxy")) writer->set_ioproxy(&memory);
        if (!writer->open(file.TemporaryPath().string(), spec)) return Failure(step + writer->geterror());

        step = "Cannot write output image: ";
        const bool written = writer->write_image(OIIO::TypeDesc::UINT8, pixels.data());
        if (!writer->close() || !written) return Failure(step + writer->geterror());
        file.Write({reinterpret_cast<const char*>(encoded.data()), encoded.size()});
        if (const auto why = Unreadable(file.TemporaryPath(), spec))
            return Failure(step + "what was written does not read back: " + *why);
        file.Commit();
        return {true, {}};
    } catch (const fs::filesystem_error& error) {
        return Failure(step + error.what());
    }
}

ConvertImageResult EncodePng(std::string& png, const OIIO::ImageSpec& spec, const std::vector<uint8_t>& pixels) {
    std::vector<unsigned char> encoded;
    OIIO::Filesystem::IOVecOutput memory(encoded);
    const auto writer = OIIO::ImageOutput::create("png", &memory);
    if (!writer) return Failure("Cannot open output image: " + OIIO::geterror());
    if (!writer->open("image.png", spec) || !writer->write_image(OIIO::TypeDesc::UINT8, pixels.data()) ||
        !writer->close()) {
        return Failure("Cannot write output image: " + writer->geterror());
    }
    png.assign(encoded.begin(), encoded.end());
    return {true, {}};
}

template <typename Write>
ConvertImageResult Convert(const fs::path& input, Write write) {
    const std::string unexpected = "An unexpected error occurred, last error: ";
    try {
        // Colours under transparent texels matter to the host, which draws a map's alpha itself: multiplying them by
        // alpha would darken fringes, and at 8 bits dividing cannot bring them back.
        OIIO::ImageSpec unassociated;
        unassociated.attribute("oiio:UnassociatedAlpha", 1);
        const auto reader = OIIO::ImageInput::open(input.string(), &unassociated);
        if (!reader) return Failure("Cannot open input image: " + OIIO::geterror());

        // A volume has more pixels than its width and height tell.
        const OIIO::ImageSpec& source = reader->spec();
        OIIO::ImageSpec spec(source.width, source.height, source.nchannels, OIIO::TypeDesc::UINT8);
        spec.attribute("oiio:UnassociatedAlpha", 1);
        const OIIO::imagesize_t size = OIIO::clamped_mult64(source.image_pixels(), spec.pixel_bytes());
        if (size > maxImageBytes) return Failure(unexpected + "the image is too large");

        std::vector<uint8_t> pixels(size + overreadPixels * spec.pixel_bytes());
        if (size == 0 || !reader->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, pixels.data())) {
            return Failure("Cannot read input image: " + reader->geterror());
        }
        return write(spec, pixels);
    } catch (...) {
        return Failure(unexpected + OIIO::geterror());
    }
}

}  // namespace

ConvertImageResult ConvertImage(const fs::path& input, const fs::path& output) {
    return Convert(input, std::bind_front(WriteImage, std::cref(output)));
}

ConvertImageResult ConvertImageToPng(const fs::path& input, std::string& png) {
    return Convert(input, std::bind_front(EncodePng, std::ref(png)));
}

}  // namespace BrennickUtil
