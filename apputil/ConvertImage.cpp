#include "apputil/ConvertImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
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
#include "apputil/Files.h"
#include "apputil/ImageDecoder.h"
#include "apputil/Png.h"
#include "apputil/Webp.h"

// Nothing here formats with fmt: the library's headers bring their own copy of it, built without exceptions, and the
// linker would let that copy serve the logger too.

namespace fs = boost::filesystem;

namespace BrennickUtil {
namespace {

constexpr OIIO::imagesize_t maxImageBytes = std::numeric_limits<int32_t>::max();

/// Rows read at once where the file is not in tiles of more.
constexpr int bandRows = 64;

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

/// The library's description of `pixels`. Their colours are not multiplied by alpha.
OIIO::ImageSpec SpecOf(const Pixels& pixels) {
    OIIO::ImageSpec spec(pixels.width, pixels.height, pixels.channels, OIIO::TypeDesc::UINT8);
    if (static_cast<int>(pixels.names.size()) == pixels.channels) spec.channelnames = pixels.names;
    spec.alpha_channel = HasAlpha(pixels.channels) ? pixels.channels - 1 : -1;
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
    if (format == "heif") pixels.data.resize(pixels.data.size() + overreadPixels * pixels.channels);
    return {};
}

/// Where the channels of an image come from in the file: its grey or its red, green and blue, then its alpha.
struct Layout {
    std::vector<int> sources;  ///< A channel of the file, or -1 for one that it lacks, which is zero.
    bool alpha = false;
};

/// The formats whose files name their channels. The library names those of the others by their place.
constexpr std::string_view namingFormats[] = {"openexr"};

int ChannelNamed(const OIIO::ImageSpec& spec, std::string_view name) {
    const auto found = std::ranges::find(spec.channelnames, name);
    return found == spec.channelnames.end() ? -1 : static_cast<int>(found - spec.channelnames.begin());
}

Layout LayoutOf(const OIIO::ImageSpec& spec, std::string_view format) {
    // The GIF reader marks a fifth channel of four as alpha.
    int alpha = spec.alpha_channel < spec.nchannels ? spec.alpha_channel : -1;
    if (std::ranges::count(namingFormats, format) > 0) {
        if (alpha < 0) alpha = ChannelNamed(spec, "A");
        std::vector<int> sources = {ChannelNamed(spec, "R"), ChannelNamed(spec, "G"), ChannelNamed(spec, "B")};
        if (std::ranges::all_of(sources, [](int source) { return source < 0; })) sources = {ChannelNamed(spec, "Y")};
        if (sources.front() >= 0 || sources.size() == 3) {
            if (alpha >= 0) sources.push_back(alpha);
            return {sources, alpha >= 0};
        }
    }
    // By place: grey, grey and alpha, RGB or RGBA, with the alpha that the file marks where it marks one.
    const int count = spec.nchannels;
    if (alpha < 0 && (count == 2 || count >= 4)) alpha = count == 2 ? 1 : 3;
    std::vector<int> sources;
    for (int channel = 0; channel < count && sources.size() < 3; ++channel)
        if (channel != alpha) sources.push_back(channel);
    if (sources.empty()) return {{alpha}, false};
    if (sources.size() < 3) sources.resize(1);
    if (alpha >= 0) sources.push_back(alpha);
    return {sources, alpha >= 0};
}

/// Whether the file holds colours multiplied by alpha, as EXR and IFF files do, and TIFF files that say so.
bool StoresAssociated(const OIIO::ImageInput& reader, const Layout& layout) {
    if (!layout.alpha) return false;
    const OIIO::ImageSpec& spec = reader.spec();
    const std::string_view format = reader.format_name();
    if (format == "tiff") return spec.alpha_channel >= 0 && spec.get_int_attribute("oiio:UnassociatedAlpha") == 0;
    return format == "openexr" || format == "iff";
}

std::vector<std::string> NamesOf(int channels) {
    static const std::vector<std::string> names[] = {{"Y"}, {"Y", "A"}, {"R", "G", "B"}, {"R", "G", "B", "A"}};
    return names[channels - 1];
}

uint8_t ToByte(float value) {
    // Also NaN becomes zero.
    return static_cast<uint8_t>(std::lround(255 * (value > 0 ? std::min(value, 1.0f) : 0.0f)));
}

/// Rows of a band of the file as `Type`, into the texels of `pixels` from `first` on.
template <typename Type>
void Gather(const std::vector<Type>& band, int files, const Layout& layout, bool associated, Pixels& pixels,
            size_t first, size_t count) {
    const int colours = pixels.channels - layout.alpha;
    for (size_t at = 0; at < count; ++at) {
        const Type* source = &band[at * files];
        uint8_t* target = &pixels.data[(first + at) * pixels.channels];
        for (int c = 0; c < pixels.channels; ++c) {
            const int from = layout.sources[c];
            if constexpr (std::is_same_v<Type, uint8_t>) {
                target[c] = from < 0 ? 0 : source[from];
            } else {
                float value = from < 0 ? 0 : source[from];
                const float alpha = layout.alpha ? source[layout.sources.back()] : 1;
                if (associated && c < colours && alpha > 0) value /= alpha;
                target[c] = ToByte(value);
            }
        }
    }
}

/// The slices of a volume that its tiles hold at once.
int SlicesOf(const OIIO::ImageSpec& spec) {
    return std::clamp(spec.tile_depth, 1, std::max(spec.depth, 1));
}

/// Rows `y` to `end` of the first slice, and with tiles the slices that they hold too. Tiled files must be read by
/// their tiles: reading their rows divides by zero.
bool ReadBand(OIIO::ImageInput& reader, int y, int end, OIIO::TypeDesc type, void* data) {
    const OIIO::ImageSpec& spec = reader.spec();
    if (spec.tile_width == 0)
        return reader.read_scanlines(0, 0, spec.y + y, spec.y + end, spec.z, 0, spec.nchannels, type, data);
    return reader.read_tiles(0, 0, spec.x, spec.x + spec.width, spec.y + y, spec.y + end, spec.z,
                             spec.z + SlicesOf(spec), 0, spec.nchannels, type, data);
}

/// Band by band, so that only the image's own 8-bit texels take room of its size.
template <typename Type>
std::optional<std::string> ReadBands(OIIO::ImageInput& reader, const Layout& layout, bool associated, Pixels& pixels) {
    const OIIO::ImageSpec& spec = reader.spec();
    const int tile = std::max(spec.tile_height, 1);
    const int rows = std::min((bandRows + tile - 1) / tile * tile, spec.height);
    const OIIO::imagesize_t texels = OIIO::clamped_mult64(OIIO::imagesize_t(rows) * spec.width, SlicesOf(spec));
    if (OIIO::clamped_mult64(texels, OIIO::imagesize_t(spec.nchannels) * sizeof(Type)) > maxImageBytes)
        return "its tiles or channels are too large";

    const OIIO::TypeDesc type = std::is_same_v<Type, uint8_t> ? OIIO::TypeDesc::UINT8 : OIIO::TypeDesc::FLOAT;
    std::vector<Type> band(texels * spec.nchannels);
    for (int y = 0; y < spec.height; y += rows) {
        const int end = std::min(y + rows, spec.height);
        if (!ReadBand(reader, y, end, type, band.data())) {
            const std::string why = reader.geterror();
            return why.empty() ? "its reader failed without saying why" : why;
        }
        Gather(band, spec.nchannels, layout, associated, pixels, size_t(y) * spec.width, size_t(end - y) * spec.width);
    }
    return {};
}

/// Why the library would divide by zero or count past the largest coordinate in reading the image that `spec`
/// describes.
std::optional<std::string> Malformed(const OIIO::ImageSpec& spec) {
    constexpr int64_t largest = std::numeric_limits<int>::max();
    if (int64_t{spec.x} + spec.width > largest || int64_t{spec.y} + spec.height > largest ||
        int64_t{spec.z} + spec.depth > largest) {
        return "it lies beyond the largest coordinates";
    }
    if (spec.tile_width > 0 && (spec.tile_height < 1 || spec.tile_depth < 1)) return "its tiles have no size";
    return {};
}

/// Reads the first image, at 8 bits and at most four channels chosen by their names, with straight colours.
ConvertImageResult Read(OIIO::ImageInput& reader, Pixels& pixels, const BeforeReading& beforeReading) {
    const OIIO::ImageSpec& source = reader.spec();
    if (const auto why = Malformed(source)) return Failure("Cannot read input image: " + *why);
    const Layout layout = LayoutOf(source, reader.format_name());
    const int channels = static_cast<int>(layout.sources.size());
    const OIIO::imagesize_t size =
        OIIO::clamped_mult64(OIIO::clamped_mult64(source.width, source.height), OIIO::imagesize_t(channels));
    if (size > maxImageBytes) return Unexpected("the image is too large");
    if (size == 0) return Failure("Cannot read input image: it has no texels");
    if (beforeReading)
        if (const auto why = beforeReading({source.image_pixels(), source.image_bytes()}))
            return Failure("Cannot read input image: " + *why);

    Pixels read{source.width, source.height, channels, NamesOf(channels), std::vector<uint8_t>(size)};
    // Dividing by alpha wants the colours at the precision that the file has them.
    const bool associated = StoresAssociated(reader, layout);
    const auto why = associated ? ReadBands<float>(reader, layout, associated, read)
                                : ReadBands<uint8_t>(reader, layout, associated, read);
    if (why) return Failure("Cannot read input image: " + *why);
    pixels = std::move(read);
    return {true, {}};
}

OIIO::ImageSpec Unassociated() {
    // Colours under transparent texels matter to the host, which draws a map's alpha itself: multiplying them by
    // alpha would darken fringes, and at 8 bits dividing cannot bring them back.
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    return config;
}

/// The first bytes of a file, enough to know its format by.
std::string HeadOf(const std::string& path) {
    constexpr size_t headBytes = 12;
    std::array<char, headBytes> head{};
    std::ifstream file(path, std::ios::binary);
    file.read(head.data(), head.size());
    return {head.data(), static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0))};
}

ConvertImageResult ReadPng(const std::string& path, Pixels& pixels, const BeforeReading& beforeReading) {
    Pixels read;
    bool fits = true;
    std::optional<std::string> refused;
    // The file is read whole before its header is known, so the sandbox that forbids opening comes after.
    const std::string bytes = ReadFile(path);
    const Png::Rows rows{
        [&](int width, int height, int channels) {
            const OIIO::imagesize_t texels = OIIO::clamped_mult64(width, height);
            const OIIO::imagesize_t size = OIIO::clamped_mult64(texels, OIIO::imagesize_t(channels));
            if (!(fits = size <= maxImageBytes)) return false;
            if (beforeReading && (refused = beforeReading({texels, size + bytes.size()}))) return false;
            read = {width, height, channels, NamesOf(channels), {}};
            read.data.reserve(size);
            return true;
        },
        [&](const uint8_t* row) { read.data.insert(read.data.end(), row, row + size_t(read.width) * read.channels); }};
    const auto why = Png::Decode(bytes, rows);
    if (!fits) return Unexpected("the image is too large");
    if (refused) return Failure("Cannot read input image: " + *refused);
    if (why) return Failure("Cannot read input image: " + *why);
    if (read.data.empty()) return Failure("Cannot read input image: it has no texels");
    pixels = std::move(read);
    return {true, {}};
}

ConvertImageResult ReadWebp(const std::string& path, Pixels& pixels, const BeforeReading& beforeReading) {
    Pixels read;
    const std::string bytes = ReadFile(path);
    const auto begin = [&](int width, int height, int channels) -> std::optional<std::string> {
        const uint64_t texels = uint64_t(width) * uint64_t(height);
        if (texels * channels > maxImageBytes) return "the image is too large";
        return beforeReading ? beforeReading({texels, texels * channels + bytes.size()}) : std::nullopt;
    };
    if (const auto why = Webp::Decode(bytes, read, begin)) return Failure("Cannot read input image: " + *why);
    read.names = NamesOf(read.channels);
    pixels = std::move(read);
    return {true, {}};
}

/// Reads `path` with the reader of `format`, or, without a format, with whichever reader takes the file.
ConvertImageResult OpenAndRead(const std::string& path, const char* format, Pixels& pixels,
                               const BeforeReading& beforeReading = {}) {
    try {
        const std::string head = format ? "" : HeadOf(path);
        if ((format && std::string_view(format) == "png") || Png::Is(head)) return ReadPng(path, pixels, beforeReading);
        if (Webp::Is(head)) return ReadWebp(path, pixels, beforeReading);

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
    } catch (const std::exception& error) {
        return Unexpected(error.what());
    } catch (...) {
        return Unexpected(OIIO::geterror());
    }
}

/// Formats whose files hold colours multiplied by alpha, as their readers expect: texels under alpha zero would glow.
constexpr std::string_view associatedFormats[] = {"iff", "openexr"};

/// Formats that lose detail by design: of their files only each channel's mean is held to what was written.
constexpr std::string_view lossyFormats[] = {"gif", "hdr", "heif", "jpeg"};
constexpr double lossyMeanTolerance = 8;

/// Colours multiplied by alpha, as floats so that nothing is rounded before the writer rounds.
std::vector<float> Associated(const Pixels& pixels) {
    std::vector<float> texels(pixels.Count() * pixels.channels);
    const int colours = pixels.channels - 1;
    for (size_t at = 0; at < pixels.Count(); ++at) {
        const uint8_t* source = &pixels.data[at * pixels.channels];
        float* target = &texels[at * pixels.channels];
        const float alpha = source[colours] / 255.0f;
        for (int c = 0; c < colours; ++c) target[c] = source[c] / 255.0f * alpha;
        target[colours] = alpha;
    }
    return texels;
}

/// A texel as RGBA, whatever the layout.
std::array<int, 4> Rgba(const Pixels& pixels, size_t at) {
    const uint8_t* texel = &pixels.data[at * pixels.channels];
    const int colours = pixels.channels - HasAlpha(pixels.channels);
    const auto colour = [&](int c) { return int(texel[colours == 1 ? 0 : c]); };
    return {colour(0), colour(1), colour(2), HasAlpha(pixels.channels) ? int(texel[colours]) : 255};
}

/// Why the file at `path` does not hold the texels written. Some writers report success for an image that they cannot
/// encode, and leave a file that is empty, holds only a header, or has texels wrong.
std::optional<std::string> Unreadable(const fs::path& path, const Pixels& written, std::string_view format) {
    Pixels read;
    if (const auto result = OpenAndRead(path.string(), nullptr, read); !result.success) return result.message;
    if (read.width != written.width || read.height != written.height) return "it has another size";

    const bool lossy = std::ranges::count(lossyFormats, format) > 0;
    const bool associated = std::ranges::count(associatedFormats, format) > 0;
    // Most files read back as they were written, which one comparison of the bytes shows.
    const size_t bytes = written.Count() * written.channels;
    if (!lossy && !associated && read.channels == written.channels && read.data.size() >= bytes &&
        std::memcmp(read.data.data(), written.data.data(), bytes) == 0)
        return {};
    std::array<double, 4> sums{};
    for (size_t at = 0; at < written.Count(); ++at) {
        const auto was = Rgba(written, at), is = Rgba(read, at);
        for (int c = 0; c < 4; ++c) sums[c] += is[c] - was[c];
        if (lossy) continue;
        // Colours multiplied by alpha at 8 bits keep less of themselves the less opaque they are.
        const int colourTolerance = associated ? (was[3] == 0 ? 255 : 1 + 128 / was[3]) : 0;
        for (int c = 0; c < 4; ++c) {
            if (std::abs(is[c] - was[c]) > (c < 3 ? colourTolerance : 0))
                return "texel " + std::to_string(at) + " has another value";
        }
    }
    if (lossy) {
        for (const double sum : sums)
            if (std::abs(sum) > lossyMeanTolerance * written.Count()) return "its texels have other colours";
    }
    return {};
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

/// As `WriteImage`, with texels of its own to fit to the writer.
ConvertImageResult WriteOwn(Pixels pixels, const fs::path& output) {
    try {
        // Some of the library's writers overlook a failed write, so those that can encode in memory do. That memory
        // must outlive the writer, which may still flush as it goes.
        std::vector<unsigned char> encoded;
        OIIO::Filesystem::IOVecOutput memory(encoded);
        const auto writer = OIIO::ImageOutput::create(output.string());
        if (!writer) return Failure("Cannot open output image: " + OIIO::geterror());
        const std::string format = writer->format_name();
        if (const auto why = FitToWriter(pixels, format)) return Failure("Cannot open output image: " + *why);
        const OIIO::ImageSpec spec = SpecOf(pixels);

        std::string step = "Cannot open output image: ";
        try {
            AtomicFile file(output, true);
            if (format == "webp") {
                step = "Cannot write output image: ";
                std::string bytes;
                if (const auto why = Webp::Encode(pixels, bytes)) return Failure(step + *why);
                file.Write(bytes);
            } else {
                if (writer->supports("ioproxy")) writer->set_ioproxy(&memory);
                if (!writer->open(file.TemporaryPath().string(), spec)) return Failure(step + writer->geterror());

                step = "Cannot write output image: ";
                const bool associate = HasAlpha(pixels.channels) && std::ranges::count(associatedFormats, format) > 0;
                const bool written = associate ? writer->write_image(OIIO::TypeDesc::FLOAT, Associated(pixels).data())
                                               : writer->write_image(OIIO::TypeDesc::UINT8, pixels.data.data());
                if (!writer->close() || !written) return Failure(step + writer->geterror());
                file.Write({reinterpret_cast<const char*>(encoded.data()), encoded.size()});
            }
            file.Close();
            if (const auto why = Unreadable(file.TemporaryPath(), pixels, format))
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

ConvertImageResult WriteImage(const Pixels& pixels, const fs::path& output) {
    return WriteOwn(pixels, output);
}

ConvertImageResult ConvertImage(const fs::path& input, const fs::path& output) {
    Pixels pixels;
    if (auto read = ReadImage(input, pixels); !read.success) return read;
    return WriteOwn(std::move(pixels), output);
}

ConvertImageResult ConvertImageToPng(const fs::path& input, std::string& png) {
    Pixels pixels;
    if (auto read = ReadImage(input, pixels); !read.success) return read;
    return EncodePng(pixels, png);
}

}  // namespace BrennickUtil
