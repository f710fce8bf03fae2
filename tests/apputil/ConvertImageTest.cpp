#include <optional>

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imageio.h>

#include "apputil/ConvertImage.h"
#include "tests/support/Support.h"

using namespace Testing;
using BrennickUtil::ConvertImage;

TEST(ConvertImage, KeepsSizeChannelsAndPixels) {
    const TemporaryFolder folder;
    for (const int channels : {1, 3, 4}) {
        const fs::path input = WriteImage(folder / (std::to_string(channels) + ".tga"), 5, 3, channels);
        const fs::path output = folder / (std::to_string(channels) + ".png");
        ASSERT_EQ(ConvertImage(input, output).message, "");

        const OIIO::ImageBuf before(input.string()), after(output.string());
        EXPECT_EQ(after.file_format_name(), "png");
        ASSERT_EQ(after.roi(), before.roi());
        for (int c = 0; c < channels; ++c) {
            EXPECT_NEAR(after.getchannel(4, 2, 0, c), before.getchannel(4, 2, 0, c), 2.0 / 255);
        }
    }
}

TEST(ConvertImage, TakesOnlyTheFirstPageOfADeepTiffAtEightBits) {
    const TemporaryFolder folder;
    const fs::path tiff = folder / "pages.tif";
    const OIIO::ImageSpec pages[] = {{6, 4, 3, OIIO::TypeDesc::UINT16}, {2, 2, 1, OIIO::TypeDesc::UINT16}};
    const std::vector<uint16_t> first(6 * 4 * 3, 0x8000), second(2 * 2, 0xFFFF);
    const auto writer = OIIO::ImageOutput::create(tiff.string());
    ASSERT_TRUE(writer->open(tiff.string(), 2, pages));
    ASSERT_TRUE(writer->write_image(OIIO::TypeDesc::UINT16, first.data()));
    ASSERT_TRUE(writer->open(tiff.string(), pages[1], OIIO::ImageOutput::AppendSubimage));
    ASSERT_TRUE(writer->write_image(OIIO::TypeDesc::UINT16, second.data()));
    ASSERT_TRUE(writer->close());

    const fs::path png = folder / "pages.png";
    ASSERT_EQ(ConvertImage(tiff, png).message, "");
    const auto reader = OIIO::ImageInput::open(png.string());
    ASSERT_TRUE(reader);
    const OIIO::ImageSpec& spec = reader->spec();
    EXPECT_EQ(std::tuple(spec.width, spec.height, spec.nchannels), std::tuple(6, 4, 3));
    EXPECT_EQ(spec.format, OIIO::TypeDesc::UINT8);
    std::vector<uint8_t> pixels(spec.image_bytes());
    ASSERT_TRUE(reader->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, pixels.data()));
    EXPECT_THAT(pixels, testing::Each(testing::AllOf(testing::Ge(127), testing::Le(128))));
}

TEST(ConvertImage, EveryFailureHasAMessageAndLeavesNoFile) {
    const TemporaryFolder in, out;
    const fs::path image = WriteImage(in / "image.tga", 64, 64);
    const fs::path truncated = WriteFile(in / "cut.tga", ReadFile(image).substr(0, 200));
    const fs::path huge = WriteFile(in / "huge.ppm", "P6 60000 60000 255 x");

    const auto expectFailure = [&](const fs::path& input, const fs::path& output, const char* message) {
        const auto result = ConvertImage(input, output);
        EXPECT_FALSE(result.success) << input << output;
        EXPECT_THAT(result.message, testing::StartsWith(message));
        EXPECT_THAT(ListFolder(out.Path()), testing::IsEmpty());
    };
    expectFailure(in / "missing.tga", out / "a.png", "Cannot open input image: ");
    expectFailure(truncated, out / "a.png", "Cannot read input image: ");
    expectFailure(huge, out / "a.png", "An unexpected error occurred, last error: ");
    expectFailure(image, out / "a.unknown", "Cannot open output image: ");
    expectFailure(image, out / "missing/a.png", "Cannot open output image: ");
    const FullDisk disk(100);
    expectFailure(image, out / "a.png", "Cannot write output image: ");
}

namespace {

/// The texels as the file stores them, with colours that no alpha has multiplied.
std::vector<uint8_t> StoredTexels(const fs::path& path) {
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    const auto reader = OIIO::ImageInput::open(path.string(), &config);
    if (!reader) return {};
    const OIIO::ImageSpec& spec = reader->spec();
    std::vector<uint8_t> texels(spec.image_pixels() * spec.nchannels);
    if (!reader->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, texels.data())) return {};
    return texels;
}

/// Width and height, or nothing where no reader opens the file.
std::optional<std::pair<int, int>> SizeOf(const fs::path& path) {
    const auto reader = OIIO::ImageInput::open(path.string());
    if (!reader) return {};
    return std::pair(reader->spec().width, reader->spec().height);
}

}  // namespace

TEST(ConvertImage, KeepsTheColoursUnderTransparentTexels) {
    // Invisible texels of several colours, barely and half visible ones, then opaque ones.
    const std::vector<uint8_t> rgba = {
        200, 100, 50, 0,   10,  220, 130, 0,   255, 255, 255, 0,   90, 60, 30, 1,
        90,  60,  30, 128, 255, 0,   128, 254, 7,   3,   1,   127, 30, 40, 50, 255,
    };
    std::vector<uint8_t> grayAlpha;
    for (size_t at = 0; at < rgba.size(); at += 4) grayAlpha.insert(grayAlpha.end(), {rgba[at], rgba[at + 3]});

    const TemporaryFolder folder;
    constexpr int width = 4, height = 2;
    const std::pair<const char*, const std::vector<uint8_t>&> sources[] = {
        {"rgba.png", rgba}, {"rgba.tga", rgba}, {"gray.png", grayAlpha}};
    for (const auto& [name, texels] : sources) {
        const fs::path input = folder / name;
        OIIO::ImageSpec spec(width, height, static_cast<int>(texels.size()) / (width * height), OIIO::TypeDesc::UINT8);
        spec.attribute("oiio:UnassociatedAlpha", 1);
        const auto writer = OIIO::ImageOutput::create(input.string());
        ASSERT_TRUE(writer && writer->open(input.string(), spec) && writer->write_image(spec.format, texels.data()) &&
                    writer->close());
        ASSERT_EQ(StoredTexels(input), texels) << name;

        for (const char* target : {".png", ".tga", ".tif", ".exr"}) {
            const fs::path output = folder / (input.filename().string() + target);
            ASSERT_EQ(ConvertImage(input, output).message, "") << output;
            EXPECT_EQ(StoredTexels(output), texels) << output;
        }
    }
}

TEST(ConvertImage, EveryTargetGivesAnImageOfTheSourcesSizeOrFails) {
    // The JPEG 2000 encoder needs 32 texels each way for its default levels of resolution, and says nothing otherwise.
    const TemporaryFolder in, out;
    const fs::path large = WriteImage(in / "large.tga", 40, 32, 4), small = WriteImage(in / "small.tga", 5, 3, 4);
    using namespace std::string_view_literals;
    const struct {
        const char* extension;
        std::string_view signature;  ///< Within the first bytes, or empty where the library cannot write the image.
        bool writesSmall;            ///< Whether it writes the small image too.
    } targets[] = {
        {"png", "\x89PNG", true},
        {"jpg", "\xFF\xD8\xFF", true},
        {"tga", "\0\0\x02"sv, true},
        {"tif", "II*\0"sv, true},
        {"bmp", "BM", true},
        {"exr", "\x76\x2F\x31\x01", true},
        {"hdr", "", false},  // Takes only three channels.
        {"jp2", "\0\0\0\x0CjP  \r\n\x87\n"sv, false},
        {"JP2", "\0\0\0\x0CjP  \r\n\x87\n"sv, false},
        {"j2k", "\xFF\x4F\xFF\x51", false},
        {"webp", "WEBP", true},
        {"avif", "ftypavif", true},
        {"AVIF", "ftypavif", true},
    };
    for (const auto& [extension, signature, writesSmall] : targets) {
        for (const fs::path& input : {large, small}) {
            const fs::path output = out / (input.stem().string() + "." + extension);
            const auto result = ConvertImage(input, output);
            if (signature.empty() || (input == small && !writesSmall)) {
                EXPECT_FALSE(result.success) << output;
                EXPECT_THAT(result.message, testing::StartsWith("Cannot ")) << output;
                EXPECT_FALSE(fs::exists(output)) << output;
                continue;
            }
            ASSERT_EQ(result.message, "") << output;
            EXPECT_THAT(ReadFile(output).substr(0, 16), testing::HasSubstr(signature)) << output;
            EXPECT_EQ(SizeOf(output), SizeOf(input)) << output;
        }
    }
    EXPECT_THAT(ListFolder(out.Path()), testing::Each(testing::Not(testing::StartsWith("."))));
}
