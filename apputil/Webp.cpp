/*
 * Converts between WebP bytes in memory and Pixels through libwebp, giving a reason on failure and
 * an empty optional on success. Decode reads the header first, lets the caller turn the size down,
 * and only then allocates and decodes straight into the caller's buffer. Encode imports the pixels
 * into a picture, collects the output in a growing memory writer, and replaces the caller's bytes
 * only once encoding has succeeded. Nothing is kept between calls.
 */
#include "apputil/Webp.h"

#include <memory>

#include <webp/decode.h>
#include <webp/encode.h>

namespace BrennickUtil::Webp {
namespace {

// The tag "RIFF", a four-byte size and the tag "WEBP" make 4 + 4 + 4 bytes.
constexpr size_t headerBytes = 12;

std::string StatusText(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            return "out of memory";
        case VP8_STATUS_INVALID_PARAM:
            return "invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR:
            return "the data is damaged";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "it uses a feature that the reader lacks, such as animation";
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "the file is cut short";
        default:
            return "its reader failed";
    }
}

}  // namespace

bool Is(std::string_view bytes) {
    // The length is tested first because substr throws when its start lies past the end.
    return bytes.size() >= headerBytes && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP";
}

std::optional<std::string> Decode(std::string_view bytes, Pixels& pixels, const Begin& begin) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return "the WebP library does not match its header";
    if (const auto status = WebPGetFeatures(data, bytes.size(), &config.input); status != VP8_STATUS_OK)
        return StatusText(status);
    if (config.input.has_animation) return StatusText(VP8_STATUS_UNSUPPORTED_FEATURE);

    const int channels = config.input.has_alpha ? 4 : 3;
    if (begin)
        if (auto why = begin(config.input.width, config.input.height, channels)) return why;

    // From here on the caller's pixels are overwritten, so a failed decode leaves them resized and
    // perhaps partly filled.
    pixels.width = config.input.width;
    pixels.height = config.input.height;
    pixels.channels = channels;
    pixels.names.clear();
    pixels.data.assign(pixels.Count() * pixels.channels, 0);

    WebPRGBABuffer& target = config.output.u.RGBA;
    config.output.colorspace = config.input.has_alpha ? MODE_RGBA : MODE_RGB;
    // The library writes into pixels.data and does not own it, so the vector must not be resized
    // before WebPDecode returns.
    config.output.is_external_memory = 1;
    target.rgba = pixels.data.data();
    // Rows follow each other without padding: 100 RGBA pixels give a stride of 400 bytes.
    target.stride = pixels.width * pixels.channels;
    target.size = pixels.data.size();
    const VP8StatusCode status = WebPDecode(data, bytes.size(), &config);
    // This leaves external memory alone, so the decoded pixels survive it.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return StatusText(status);
    return {};
}

std::optional<std::string> Encode(const Pixels& pixels, std::string& bytes) {
    if (pixels.channels != 3 && pixels.channels != 4) return "WebP takes only RGB and RGBA images";
    WebPConfig config;
    if (!WebPConfigInit(&config)) return "the WebP library does not match its header";
    config.lossless = 1;
    // Without this the encoder may change the colours of fully transparent pixels to compress
    // better.
    config.exact = 1;

    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return "the WebP library does not match its header";
    const std::unique_ptr<WebPPicture, decltype(&WebPPictureFree)> owner(&picture, WebPPictureFree);
    // Set before the import, which otherwise converts to YUV and loses colour.
    picture.use_argb = 1;
    picture.width = pixels.width;
    picture.height = pixels.height;
    const int stride = pixels.width * pixels.channels;
    const bool imported = pixels.channels == 4 ? WebPPictureImportRGBA(&picture, pixels.data.data(), stride)
                                               : WebPPictureImportRGB(&picture, pixels.data.data(), stride);
    if (!imported) return "its encoder has no room for the image";

    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    const std::unique_ptr<WebPMemoryWriter, decltype(&WebPMemoryWriterClear)> written(&memory, WebPMemoryWriterClear);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &memory;
    if (!WebPEncode(&config, &picture)) {
        if (picture.error_code == VP8_ENC_ERROR_BAD_DIMENSION) return "the image is too large for WebP";
        return "its encoder failed with error " + std::to_string(picture.error_code);
    }
    // Copied out because the writer's memory is freed on return.
    bytes.assign(reinterpret_cast<const char*>(memory.mem), memory.size);
    return {};
}

}  // namespace BrennickUtil::Webp
