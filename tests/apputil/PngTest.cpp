/*
 * Checks the PNG decoder against files built in memory. PngFile assembles files chunk by chunk,
 * for layouts and damage that need exact bytes, with the expected texels written out by hand.
 * Written lets OpenImageIO encode the ordinary layouts instead, and LibraryReading decodes them
 * again as the reference. The local Decode gathers the decoder's rows into a Decoded, so that both
 * readings can be compared whole.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>
#include <zlib.h>

#include "apputil/Png.h"
#include "tests/support/Support.h"

using namespace Testing;
namespace Png = BrennickUtil::Png;

namespace {

// The most significant byte comes first, as PNG stores its numbers: 258 becomes 0, 0, 1, 2.
std::string BigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string Chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    // The length counts the data alone, while the checksum covers the type as well.
    return BigEndian(data.size()) + body +
           BigEndian(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
}

std::string Compressed(const std::string& rows) {
    std::string packed(compressBound(rows.size()), '\0');
    // Holds the room available before the call and the bytes used after it. Without the resize,
    // the unused room would follow the stream as zeros.
    uLongf size = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    packed.resize(size);
    return packed;
}

/// A PNG file of `rows`, each with its filter byte already in front.
std::string PngFile(uint32_t width, uint32_t height, int depth, int colourType, const std::string& rows,
                    const std::string& before = "", bool interlaced = false) {
    // Thirteen bytes: two sizes of four bytes each, then depth, colour type, compression method,
    // filter method and interlacing. PNG defines only method 0 for the two in the middle.
    const std::string header =
        BigEndian(width) + BigEndian(height) +
        std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0, static_cast<char>(interlaced)};
    // What `before` holds lands between header and image data, where a palette and its
    // transparency have to stand.
    return "\x89PNG\r\n\x1A\n" + Chunk("IHDR", header) + before + Chunk("IDAT", Compressed(rows)) + Chunk("IEND", "");
}

struct Decoded {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> texels;
};

std::optional<std::string> Decode(const std::string& bytes, Decoded& decoded) {
    // The first callback starts the result afresh and must come before any row, because the second
    // takes the length of a row from it. No value returned means success; otherwise the text is
    // the reason.
    return Png::Decode(bytes, {[&](int width, int height, int channels) {
                                   decoded = {width, height, channels, {}};
                                   return true;
                               },
                               [&](const uint8_t* row) {
                                   decoded.texels.insert(decoded.texels.end(), row,
                                                         row + decoded.width * decoded.channels);
                               }});
}

/// The library's own reading, with colours that no alpha has multiplied.
Decoded LibraryReading(std::string bytes) {
    OIIO::Filesystem::IOMemReader memory(bytes.data(), bytes.size());
    OIIO::ImageSpec spec, config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    const auto reader = OIIO::ImageInput::create("png");
    // A failure returns an empty Decoded, whose width of 0 no decoded image matches, so the
    // comparison in the test fails instead of passing unnoticed.
    if (!reader || !reader->set_ioproxy(&memory) || !reader->open("image.png", spec, config)) return {};
    Decoded decoded{spec.width, spec.height, spec.nchannels,
                    std::vector<uint8_t>(spec.image_pixels() * spec.nchannels)};
    if (!reader->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, decoded.texels.data())) return {};
    return decoded;
}

std::string Written(int channels, OIIO::TypeDesc type) {
    OIIO::ImageSpec spec(5, 3, channels, type);
    spec.attribute("oiio:UnassociatedAlpha", 1);
    std::vector<uint16_t> texels(spec.image_pixels() * channels);
    // The step makes both bytes of a sample vary and wraps within 16 bits: index 15 gives 61485
    // and index 16 gives 48.
    for (size_t at = 0; at < texels.size(); ++at) texels[at] = static_cast<uint16_t>(at * 4099 % 65536);
    std::vector<unsigned char> bytes;
    OIIO::Filesystem::IOVecOutput memory(bytes);
    const auto writer = OIIO::ImageOutput::create("png", &memory);
    if (!writer || !writer->open("image.png", spec) || !writer->write_image(OIIO::TypeDesc::UINT16, texels.data()) ||
        !writer->close()) {
        throw std::runtime_error("cannot write a PNG file");
    }
    return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(Png, ReadsEveryLayoutAtEightBitsWithItsOwnColours) {
    // Half-transparent red and opaque blue, from a palette.
    const std::string palette = Chunk("PLTE", std::string("\xFF\0\0\0\0\xFF", 6)) + Chunk("tRNS", "\x80");
    // Two by two in the passes of an interlaced file: the first texel, the second, then the lower row.
    const std::string passes("\0\x10\0\x20\0\x30\x40", 7);
    // In the palette case, filter byte 0 precedes the indices 0, 1, 0. Entry 0 has alpha 0x80, or
    // 128, and entry 1, which tRNS does not reach, is opaque. In the grey case, 0xA0 starts with
    // the bits 1, 0, 1, which widen to 255, 0, 255. In the interlaced case, each pass has a filter
    // byte of its own.
    const struct {
        std::string name, bytes;
        Decoded expected;
    } cases[] = {
        {"palette",
         PngFile(3, 1, 8, 3, std::string("\0\0\1\0", 4), palette),
         {3, 1, 4, {255, 0, 0, 128, 0, 0, 255, 255, 255, 0, 0, 128}}},
        {"one bit grey", PngFile(3, 1, 1, 0, std::string("\0\xA0", 2)), {3, 1, 1, {255, 0, 255}}},
        {"interlaced", PngFile(2, 2, 8, 0, passes, "", true), {2, 2, 1, {0x10, 0x20, 0x30, 0x40}}},
    };
    for (const auto& [name, bytes, expected] : cases) {
        Decoded decoded;
        EXPECT_EQ(Decode(bytes, decoded), std::nullopt) << name;
        EXPECT_EQ(std::tuple(decoded.width, decoded.height, decoded.channels, decoded.texels),
                  std::tuple(expected.width, expected.height, expected.channels, expected.texels))
            << name;
    }
    for (const auto type : {OIIO::TypeDesc::UINT8, OIIO::TypeDesc::UINT16}) {
        for (int channels = 1; channels <= 4; ++channels) {
            const std::string bytes = Written(channels, type);
            const Decoded expected = LibraryReading(bytes);
            Decoded decoded;
            EXPECT_EQ(Decode(bytes, decoded), std::nullopt);
            EXPECT_EQ(std::tuple(decoded.width, decoded.height, decoded.channels, decoded.texels),
                      std::tuple(expected.width, expected.height, expected.channels, expected.texels))
                << channels << " channels of " << type;
        }
    }
}

TEST(Png, ADamagedFileSaysWhyAndLogsWhatItPassesOverInsteadOfPrintingIt) {
    const std::string rows = std::string(1, '\0') + "\x40\x40\x40", sound = PngFile(1, 1, 8, 2, rows);
    std::string badCrc = sound;
    // The four bytes before the name IEND are that chunk's length, so the checksum ends five bytes
    // before the name.
    badCrc[sound.find("IEND") - 5] ^= 1;  // The last byte of the data's checksum.
    std::string badText = Chunk("tEXt", std::string("a\0b", 3));
    badText.back() ^= 1;
    // The last chunk takes 12 bytes, so cutting 20 also removes the data's checksum and the last
    // four bytes of the data. Row filters run from 0 to 4, which makes 9 unknown.
    const struct {
        std::string name, bytes, why;
    } damaged[] = {
        {"cut short", sound.substr(0, sound.size() - 20), "cut short"},
        {"a wrong checksum", badCrc, "CRC error"},
        {"an unknown row filter", PngFile(1, 1, 8, 2, "\x09" + rows.substr(1)), "filter"},
        {"no PNG file", "GIF89a, an image of another kind", "Not a PNG file"},
    };

    testing::internal::CaptureStderr();
    for (const auto& [name, bytes, why] : damaged) {
        Decoded decoded;
        // A file decoded without complaint yields "", which contains none of the reasons and so
        // fails.
        EXPECT_THAT(Decode(bytes, decoded).value_or(""), testing::HasSubstr(why)) << name;
    }
    const LogCapture log;
    Decoded decoded;
    // The damaged text chunk is not needed for the image, so its bad checksum must cost a warning
    // and not the texels.
    EXPECT_EQ(Decode(PngFile(1, 1, 8, 2, rows, badText), decoded), std::nullopt);
    EXPECT_EQ(decoded.texels, std::vector<uint8_t>(3, 0x40));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::IsEmpty());
    EXPECT_THAT(log.Text(), testing::HasSubstr("warning: PNG image: tEXt: CRC error"));
}
