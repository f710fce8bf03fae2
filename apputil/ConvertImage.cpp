#include "apputil/ConvertImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>
#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>

#include "apputil/AtomicFile.h"
#include "apputil/ImageDecoder.h"

// Nothing here formats with fmt: the library's headers bring their own copy of it, built without exceptions, and the
// linker would let that copy serve the logger too.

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

ConvertImageResult Unexpected(const std::string& why) {
    return Failure("An unexpected error occurred, last error: " + why);
}

/// Writers that put nothing in the file: one writes nowhere, the other to the terminal.
constexpr std::string_view filelessFormats[] = {"null", "term"};

constexpr unsigned Channels(std::initializer_list<int> counts) {
    unsigned mask = 0;
    for (const int count : counts) mask |= 1u << count;
    return mask;
}

/// The layouts, by channel count, of the writers that do not take every count from one to four. Some crash on the
/// others or make a mess of them; GIF's writes a fourth channel as opaque, which is no alpha kept.
constexpr std::pair<std::string_view, unsigned> writerChannels[] = {
    {"bmp", Channels({1, 3, 4})}, {"dpx", Channels({1, 3, 4})},      {"gif", Channels({3})},
    {"hdr", Channels({3})},       {"heif", Channels({3, 4})},        {"iff", Channels({3, 4})},
    {"jpeg", Channels({1, 3})},   {"jpeg2000", Channels({1, 3, 4})}, {"pnm", Channels({1, 3})},
    {"webp", Channels({3, 4})},   {"zfile", Channels({1})},
};

/// What each layout (grey, grey and alpha, RGB, RGBA) may become, best first: grey may widen to RGB and alpha may go
/// or come, but colour never narrows to grey.
constexpr std::array<std::array<int, 3>, 5> substitutes = {{{}, {3, 4, 2}, {4, 1, 3}, {4}, {3}}};

/// The channel count to hand the writer of `format` for an image of `channels`, if it can take the image at all.
std::optional<int> WritableChannels(std::string_view format, int channels) {
    const auto found = std::ranges::find(writerChannels, format, &std::pair<std::string_view, unsigned>::first);
    const unsigned taken = found == std::end(writerChannels) ? Channels({1, 2, 3, 4}) : found->second;
    if (taken & (1u << channels)) return channels;
    for (const int substitute : substitutes.at(channels))
        if (substitute != 0 && (taken & (1u << substitute))) return substitute;
    return {};
}

bool HasAlpha(int channels) {
    return channels == 2 || channels == 4;
}

/// The same texels in another layout. Grey fills every colour channel; an added alpha is opaque.
std::vector<uint8_t> Relayout(const std::vector<uint8_t>& pixels, size_t count, int from, int to) {
    const int fromColours = from - HasAlpha(from), toColours = to - HasAlpha(to);
    std::vector<uint8_t> result(pixels.size() / from * to);
    for (size_t at = 0; at < count; ++at) {
        const uint8_t* source = &pixels[at * from];
        uint8_t* target = &result[at * to];
        for (int c = 0; c < toColours; ++c) target[c] = source[fromColours == 1 ? 0 : c];
        if (HasAlpha(to)) target[toColours] = HasAlpha(from) ? source[fromColours] : 255;
    }
    return result;
}

/// The WebP writer takes colours as multiplied by alpha in a gamma of 2.2 and divides it out again, so it is
/// multiplied in first. Where alpha is zero the writer divides nothing.
void AssociateAsWebpExpects(std::vector<uint8_t>& rgba, size_t count) {
    constexpr double gamma = 2.2;
    std::array<double, 256> linear;
    for (size_t value = 0; value < linear.size(); ++value) linear[value] = std::pow(value / 255.0, gamma);
    for (size_t at = 0; at < count; ++at) {
        uint8_t* texel = &rgba[at * 4];
        if (texel[3] == 0) continue;
        for (int c = 0; c < 3; ++c)
            texel[c] = static_cast<uint8_t>(std::lround(255 * std::pow(linear[texel[c]] * texel[3] / 255, 1 / gamma)));
    }
}

/// Why the file at `path` is not the image that `spec` describes. Some writers report success for an image that they
/// cannot encode, and leave a file that is empty or holds only a header.
std::optional<std::string> Unreadable(const fs::path& path, const OIIO::ImageSpec& spec) {
    const auto reader = OIIO::ImageInput::open(path.string());
    if (!reader) return OIIO::geterror();
    if (reader->spec().width != spec.width || reader->spec().height != spec.height) return "it has another size";
    return {};
}

/// The library's description of `pixels`. Their colours are not multiplied by alpha.
OIIO::ImageSpec SpecOf(const Pixels& pixels) {
    OIIO::ImageSpec spec(pixels.width, pixels.height, pixels.channels, OIIO::TypeDesc::UINT8);
    if (static_cast<int>(pixels.names.size()) == pixels.channels) spec.channelnames = pixels.names;
    spec.attribute("oiio:UnassociatedAlpha", 1);
    return spec;
}

/// Makes `pixels` ones that the writer of `format` takes without harm, keeping what the format can keep. Gives why it
/// cannot.
std::optional<std::string> FitToWriter(Pixels& pixels, const std::string& format) {
    if (std::ranges::count(filelessFormats, format) > 0) return format + " writes no file";
    const int from = pixels.channels;
    const std::optional<int> to = WritableChannels(format, from);
    if (!to) return format + " cannot take an image of " + std::to_string(from) + " channels";

    if (*to != from) {
        pixels.data = Relayout(pixels.data, pixels.Count(), from, *to);
        pixels.channels = *to;
        pixels.names = OIIO::ImageSpec(1, 1, *to).channelnames;
    }
    if (format == "webp" && *to == 4) AssociateAsWebpExpects(pixels.data, pixels.Count());
    pixels.data.resize(pixels.data.size() + overreadPixels * pixels.channels);
    return {};
}

/// Reads the first image, at 8 bits and at most four channels.
ConvertImageResult Read(OIIO::ImageInput& reader, Pixels& pixels, const BeforeReading& beforeReading) {
    // A volume has more pixels than its width and height tell.
    const OIIO::ImageSpec& source = reader.spec();
    const OIIO::ImageSpec spec(source.width, source.height, std::min(source.nchannels, 4), OIIO::TypeDesc::UINT8);
    const OIIO::imagesize_t size = OIIO::clamped_mult64(source.image_pixels(), spec.pixel_bytes());
    if (size > maxImageBytes) return Unexpected("the image is too large");
    if (beforeReading)
        if (const auto why = beforeReading({source.image_pixels(), source.image_bytes()}))
            return Failure("Cannot read input image: " + *why);

    std::vector<uint8_t> data(size);
    if (size == 0 || !reader.read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, data.data()))
        return Failure("Cannot read input image: " + reader.geterror());
    pixels = {spec.width, spec.height, spec.nchannels, spec.channelnames, std::move(data)};
    return {true, {}};
}

OIIO::ImageSpec Unassociated() {
    // Colours under transparent texels matter to the host, which draws a map's alpha itself: multiplying them by
    // alpha would darken fringes, and at 8 bits dividing cannot bring them back.
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    return config;
}

/// Reads `path` with the reader of `format`, or, without a format, with whichever of the library's readers takes the
/// file.
ConvertImageResult OpenAndRead(const std::string& path, const char* format, Pixels& pixels,
                               const BeforeReading& beforeReading = {}) {
    try {
        const OIIO::ImageSpec config = Unassociated();
        if (!format) {
            const auto reader = OIIO::ImageInput::open(path, &config);
            if (!reader) return Failure("Cannot open input image: " + OIIO::geterror());
            return Read(*reader, pixels, beforeReading);
        }
        const auto reader = OIIO::ImageInput::create(format);
        if (!reader) return Failure("Cannot open input image: " + OIIO::geterror());
        OIIO::ImageSpec spec;
        if (!reader->open(path, spec, config)) return Failure("Cannot open input image: " + reader->geterror());
        return Read(*reader, pixels, beforeReading);
    } catch (...) {
        return Unexpected(OIIO::geterror());
    }
}

/// The readers that the system's security updates reach, by the file's first bytes. Files of every other format are
/// read by the decoder program.
const char* TrustedFormatOf(const fs::path& input) {
    std::array<char, 4> head{};
    std::ifstream file(input.string(), std::ios::binary);
    if (!file) return nullptr;
    file.read(head.data(), head.size());
    const std::string_view bytes(head.data(), static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    if (bytes.starts_with("\x89PNG")) return "png";
    if (bytes.starts_with("\xFF\xD8\xFF")) return "jpeg";
    return nullptr;
}

/// A failure that says why, also when a reader said nothing.
ConvertImageResult Explained(ConvertImageResult result) {
    if (!result.success && (result.message.empty() || result.message.ends_with(": ")))
        result.message +=
            result.message.empty() ? "Cannot read input image: its reader gave no reason" : "its reader gave no reason";
    return result;
}

}  // namespace

ConvertImageResult ReadImage(const fs::path& input, Pixels& pixels) {
    // Opening a FIFO for reading waits for a writer, and a device may never end.
    if (boost::system::error_code error; !fs::is_regular_file(input, error))
        return Failure("Cannot open input image: " + (error ? error.message() : "it is not a regular file"));
    if (const char* format = TrustedFormatOf(input)) return Explained(OpenAndRead(input.string(), format, pixels));
    return Explained(ImageDecoder::Decode(input, pixels));
}

ConvertImageResult ReadImageInProcess(const fs::path& input, Pixels& pixels, const BeforeReading& beforeReading) {
    return OpenAndRead(input.string(), nullptr, pixels, beforeReading);
}

ConvertImageResult EncodePng(const Pixels& pixels, std::string& png) {
    try {
        std::vector<unsigned char> encoded;
        OIIO::Filesystem::IOVecOutput memory(encoded);
        const auto writer = OIIO::ImageOutput::create("png", &memory);
        if (!writer) return Failure("Cannot open output image: " + OIIO::geterror());
        if (!writer->open("image.png", SpecOf(pixels)) ||
            !writer->write_image(OIIO::TypeDesc::UINT8, pixels.data.data()) || !writer->close()) {
            return Failure("Cannot write output image: " + writer->geterror());
        }
        png.assign(encoded.begin(), encoded.end());
        return {true, {}};
    } catch (...) {
        return Unexpected(OIIO::geterror());
    }
}

ConvertImageResult WriteImage(const Pixels& source, const fs::path& output) {
    try {
        // Some of the library's writers overlook a failed write, so those that can encode in memory do. That memory
        // must outlive the writer, which may still flush as it goes.
        std::vector<unsigned char> encoded;
        OIIO::Filesystem::IOVecOutput memory(encoded);
        const auto writer = OIIO::ImageOutput::create(output.string());
        if (!writer) return Failure("Cannot open output image: " + OIIO::geterror());
        Pixels pixels = source;
        if (const auto why = FitToWriter(pixels, writer->format_name()))
            return Failure("Cannot open output image: " + *why);
        const OIIO::ImageSpec spec = SpecOf(pixels);

        std::string step = "Cannot open output image: ";
        try {
            AtomicFile file(output);
            if (writer->supports("ioproxy")) writer->set_ioproxy(&memory);
            if (!writer->open(file.TemporaryPath().string(), spec)) return Failure(step + writer->geterror());

            step = "Cannot write output image: ";
            const bool written = writer->write_image(OIIO::TypeDesc::UINT8, pixels.data.data());
            if (!writer->close() || !written) return Failure(step + writer->geterror());
            file.Write({reinterpret_cast<const char*>(encoded.data()), encoded.size()});
            if (const auto why = Unreadable(file.TemporaryPath(), spec))
                return Failure(step + "what was written does not read back: " + *why);
            file.Commit();
            return {true, {}};
        } catch (const fs::filesystem_error& error) {
            return Failure(step + error.what());
        }
    } catch (...) {
        return Unexpected(OIIO::geterror());
    }
}

ConvertImageResult ConvertImage(const fs::path& input, const fs::path& output) {
    Pixels pixels;
    if (auto read = ReadImage(input, pixels); !read.success) return read;
    return WriteImage(pixels, output);
}

ConvertImageResult ConvertImageToPng(const fs::path& input, std::string& png) {
    Pixels pixels;
    if (auto read = ReadImage(input, pixels); !read.success) return read;
    return EncodePng(pixels, png);
}

}  // namespace BrennickUtil
