/*
 * Checks image conversion by writing small images, converting them and reading the results back
 * with OpenImageIO, or with the WebP library where the stored bytes matter. One large test sends
 * grey and colour sources, with and without alpha, through every extension the library lists,
 * guided by a table of what each format keeps. The others cover failures, transparent colours,
 * channel names, crafted files and the decoder's limits. StoredTexels is the common yardstick: it
 * reads colours unmultiplied by alpha, which is how the expected bytes are written too.
 */
#include <chrono>
#include <optional>
#include <regex>
#include <set>

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imageio.h>
#include <sys/stat.h>
#include <webp/decode.h>
#include <webp/types.h>

#include "apputil/ConvertImage.h"
#include "apputil/ImageDecoder.h"
#include "tests/support/Support.h"

using namespace Testing;
using BrennickUtil::ConvertImage;

TEST(ConvertImage, KeepsSizeChannelsAndPixels) {
    const TemporaryFolder folder;
    // Grey, RGB and RGBA.
    for (const int channels : {1, 3, 4}) {
        const fs::path input = WriteImage(folder / (std::to_string(channels) + ".tga"), 5, 3, channels);
        const fs::path output = folder / (std::to_string(channels) + ".png");
        ASSERT_EQ(ConvertImage(input, output).message, "");

        const OIIO::ImageBuf before(input.string()), after(output.string());
        EXPECT_EQ(after.file_format_name(), "png");
        // The region covers the channels as well as the size, so the loop below can ask both
        // images for the same ones.
        ASSERT_EQ(after.roi(), before.roi());
        for (int c = 0; c < channels; ++c) {
            // The last texel of the 5 by 3 image, which a shifted or shortened row would change.
            // Two steps of 255 are allowed for rounding.
            EXPECT_NEAR(after.getchannel(4, 2, 0, c), before.getchannel(4, 2, 0, c), 2.0 / 255);
        }
    }
}

TEST(ConvertImage, TakesOnlyTheFirstPageOfADeepTiffAtEightBits) {
    const TemporaryFolder folder;
    const fs::path tiff = folder / "pages.tif";
    // The pages differ in size and channel count, so the result shows which of them was taken.
    const OIIO::ImageSpec pages[] = {{6, 4, 3, OIIO::TypeDesc::UINT16}, {2, 2, 1, OIIO::TypeDesc::UINT16}};
    // 0x8000 is 32768, and 32768 / 257 is 127.5, so either 127 or 128 is right at eight bits.
    // Texels of the second page would come out as 255.
    const std::vector<uint16_t> first(6 * 4 * 3, 0x8000), second(2 * 2, 0xFFFF);
    const auto writer = OIIO::ImageOutput::create(tiff.string());
    // The TIFF writer is told of both pages at the start; each page is then written in full before
    // the next is appended.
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
    // The 18-byte TGA header survives the cut, so the file still opens and the failure comes while
    // its texels are read.
    const fs::path truncated = WriteFile(in / "cut.tga", ReadFile(image).substr(0, 200));
    // The header promises 60000 * 60000 * 3 bytes, some 10.8 GB, in a file of about 20 bytes.
    const fs::path huge = WriteFile(in / "huge.ppm", "P6 60000 60000 255 x");
    const std::string png = ReadFile(WriteImage(in / "image.png", 64, 64));
    const fs::path cutPng = WriteFile(in / "cut.png", png.substr(0, png.size() / 2));

    // The output folder must be empty after each failure, which also catches partial and temporary
    // files. The inputs live in another folder for that reason, and nothing else may be written to
    // this one.
    const auto expectFailure = [&](const fs::path& input, const fs::path& output, const char* message) {
        const auto result = ConvertImage(input, output);
        EXPECT_FALSE(result.success) << input << output;
        EXPECT_THAT(result.message, testing::StartsWith(message));
        EXPECT_THAT(ListFolder(out.Path()), testing::IsEmpty());
    };
    expectFailure(in / "missing.tga", out / "a.png", "Cannot open input image: ");
    // Refused before they are opened, which would wait for a writer or never end.
    const fs::path fifo = in / "fifo.tga";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& special : {fifo, fs::path("/dev/zero"), in.Path()})
        expectFailure(special, out / "a.png", "Cannot open input image: it is not a regular file");
    expectFailure(truncated, out / "a.png", "Cannot read input image: ");
    // Read in this process, by a library that would print on the host's standard error.
    testing::internal::CaptureStderr();
    expectFailure(cutPng, out / "a.png", "Cannot read input image: the file is cut short");
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::IsEmpty());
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
    // Without this the library multiplies colours by alpha as it reads, and the colours under
    // invisible texels would all turn to 0.
    config.attribute("oiio:UnassociatedAlpha", 1);
    const auto reader = OIIO::ImageInput::open(path.string(), &config);
    // A failure gives an empty vector, which then differs from the texels that the caller expects.
    if (!reader) return {};
    const OIIO::ImageSpec& spec = reader->spec();
    // One byte for each channel, whatever the depth of the file, because the read below asks for
    // UINT8.
    std::vector<uint8_t> texels(spec.image_pixels() * spec.nchannels);
    if (!reader->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, texels.data())) return {};
    return texels;
}

}  // namespace

TEST(ConvertImage, KeepsTheColoursUnderTransparentTexels) {
    // Invisible texels of several colours, barely and half visible ones, then opaque ones.
    const std::vector<uint8_t> rgba = {
        200, 100, 50, 0,   10,  220, 130, 0,   255, 255, 255, 0,   90, 60, 30, 1,
        90,  60,  30, 128, 255, 0,   128, 254, 7,   3,   1,   127, 30, 40, 50, 255,
    };
    std::vector<uint8_t> grayAlpha;
    // Grey takes the red value and keeps the alpha: 200, 100, 50, 0 becomes 200, 0.
    for (size_t at = 0; at < rgba.size(); at += 4) grayAlpha.insert(grayAlpha.end(), {rgba[at], rgba[at + 3]});

    const TemporaryFolder folder;
    constexpr int width = 4, height = 2;
    // The pairs refer to the vectors above rather than copy them.
    const std::pair<const char*, const std::vector<uint8_t>&> sources[] = {
        {"rgba.png", rgba}, {"rgba.tga", rgba}, {"gray.png", grayAlpha}};
    for (const auto& [name, texels] : sources) {
        const fs::path input = folder / name;
        // The channel count follows from the data: 32 bytes over 8 texels make 4 channels, and 16
        // bytes make 2.
        OIIO::ImageSpec spec(width, height, static_cast<int>(texels.size()) / (width * height), OIIO::TypeDesc::UINT8);
        spec.attribute("oiio:UnassociatedAlpha", 1);
        const auto writer = OIIO::ImageOutput::create(input.string());
        ASSERT_TRUE(writer && writer->open(input.string(), spec) && writer->write_image(spec.format, texels.data()) &&
                    writer->close());
        // The source must hold the exact bytes first, or a loss in writing it would be blamed on
        // the conversion.
        ASSERT_EQ(StoredTexels(input), texels) << name;

        for (const char* target : {".png", ".tga", ".tif"}) {
            // Keeps the source's whole name, as in rgba.png.tga, so that no output overwrites a
            // source or another output.
            const fs::path output = folder / (input.filename().string() + target);
            ASSERT_EQ(ConvertImage(input, output).message, "") << output;
            EXPECT_EQ(StoredTexels(output), texels) << output;
        }
    }
}

namespace {

/// What a conversion into one of the library's formats must give, for every extension that names it.
struct Target {
    // The name that the library's writer gives for itself, by which the test finds the row.
    std::string_view format;
    // When false, an alpha channel that comes back must be fully opaque, whatever the source held.
    bool keepsAlpha;
    std::set<int> refused = {};  ///< Channel counts that it fails for.
};

// Each writer that the library offers needs a row here, so a build of the library with a further
// format fails the test until one is added.
const Target targets[] = {
    {"openexr", true},
    {"tiff", true},
    {"jpeg", false},
    {"bmp", true},
    {"dpx", true},
    {"fits", true},
    {"gif", false},
    {"heif", true},
    {"hdr", false},
    {"ico", true},
    {"iff", true},
    {"jpeg2000", true},
    {"png", true},
    {"pnm", false},
    {"rla", true},
    {"sgi", true},
    {"targa", true},
    {"webp", true},
    {"zfile", false, {3, 4}},
    {"null", false, {1, 2, 3, 4}},
    {"term", false, {1, 2, 3, 4}},
};

/// Blocks of a few colours, which lossy formats and palettes keep well, with texels of every kind of alpha.
fs::path WriteSource(const fs::path& path, int channels, OIIO::TypeDesc type, int width, int height) {
    OIIO::ImageSpec spec(width, height, channels, type);
    // Tells the writer that these colours are not multiplied by alpha, so it stores them as given.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    std::vector<uint16_t> texels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const bool alpha = c == 3 || (channels == 2 && c == 1);
                // Alpha is opaque in the first 16 columns, invisible in the next 8 and half
                // visible from column 24 on. Colours change every 8 texels; at 40 by 32 the
                // largest is 40 + 80 + 30 + 60 = 210, so none overflows a byte.
                const int value = alpha ? (x < 16 ? 255 : x < 24 ? 0 : 128) : 40 + 20 * (x / 8) + 10 * (y / 8) + 30 * c;
                // Multiplying by 257 spreads 0 to 255 evenly over 0 to 65535, so going back to
                // eight bits gives the same value: 210 becomes 53970 and then 210 again.
                texels.push_back(static_cast<uint16_t>(value * 257));
            }
        }
    }
    const auto writer = OIIO::ImageOutput::create(path.string());
    if (!writer || !writer->open(path.string(), spec) || !writer->write_image(OIIO::TypeDesc::UINT16, texels.data()) ||
        !writer->close()) {
        // Fatal assertions work only in functions that return nothing, so a failure here is thrown
        // instead.
        throw std::runtime_error("cannot write " + path.string());
    }
    return path;
}

}  // namespace

TEST(ConvertImage, EveryLayoutBecomesAnImageOfItsSizeInEveryTargetOrFails) {
    const TemporaryFolder in, out;
    constexpr int width = 40, height = 32;  // The JPEG 2000 encoder needs 32 texels each way.
    // The library lists them as "format:extension,extension;format:...".
    std::vector<std::string> extensions;
    // Drops the format names: "tiff:tif,tiff;png:png" becomes "tif,tiff;png", which is then split
    // at commas and semicolons.
    const std::string listed =
        std::regex_replace(OIIO::get_string_attribute("extension_list").str(), std::regex("[a-z0-9]+:"), "");
    const std::regex separators("[,;]");
    // The -1 asks for the pieces between the separators rather than the separators.
    std::copy(std::sregex_token_iterator(listed.begin(), listed.end(), separators, -1), std::sregex_token_iterator(),
              std::back_inserter(extensions));
    // Were the list empty or in another form, the loops below would check little or nothing and
    // still pass.
    ASSERT_GT(extensions.size(), 20u);

    for (const auto& [bits, type] : {std::pair(8, OIIO::TypeDesc::UINT8), std::pair(16, OIIO::TypeDesc::UINT16)}) {
        for (int channels = 1; channels <= 4; ++channels) {
            const std::string name = std::to_string(channels) + "x" + std::to_string(bits);
            const fs::path source = WriteSource(in / (name + ".png"), channels, type, width, height);
            // Eight bits even for the 16-bit source, as the outputs are compared at that depth.
            const std::vector<uint8_t> expected = StoredTexels(source);
            for (const std::string& extension : extensions) {
                const fs::path output = out / (name + "." + extension);
                SCOPED_TRACE(output.filename());
                const auto result = ConvertImage(source, output);
                // Made only to learn which format the extension stands for; this writer opens no
                // file. Extensions of formats that can only be read give none.
                const auto writer = OIIO::ImageOutput::create(output.string());
                // Without a writer the empty name matches no row and the search gives the end of
                // the table, so the writer has to be checked before the row is used.
                const auto target = std::ranges::find(targets, writer ? writer->format_name() : "", &Target::format);
                ASSERT_TRUE(!writer || target != std::end(targets)) << "a writer that the table lacks";
                if (!writer || target->refused.contains(channels)) {
                    EXPECT_FALSE(result.success);
                    EXPECT_THAT(result.message, testing::StartsWith("Cannot open output image: "));
                    EXPECT_FALSE(fs::exists(output));
                    continue;
                }
                ASSERT_EQ(result.message, "");

                OIIO::ImageSpec config;
                config.attribute("oiio:UnassociatedAlpha", 1);
                const auto reader = OIIO::ImageInput::open(output.string(), &config);
                ASSERT_TRUE(reader) << OIIO::geterror();
                const OIIO::ImageSpec& spec = reader->spec();
                EXPECT_EQ(reader->format_name(), target->format);
                ASSERT_EQ(std::pair(spec.width, spec.height), std::pair(width, height));
                // May differ from the source's count, as when a format turns grey into three equal
                // channels or drops alpha.
                const int kept = spec.nchannels;
                std::vector<uint8_t> texels(spec.image_pixels() * kept);
                ASSERT_TRUE(reader->read_image(0, 0, 0, kept, OIIO::TypeDesc::UINT8, texels.data()));

                // An even count means that the last channel is alpha: grey with alpha has 2 and
                // RGBA has 4.
                const bool alphaIn = channels % 2 == 0, alphaOut = kept % 2 == 0;
                // Alpha may be lost only if the source had none or the format does not keep it. An
                // added alpha is allowed, and is checked below to be opaque.
                EXPECT_TRUE(alphaOut || !(alphaIn && target->keepsAlpha));
                int worstColour = 0, worstAlpha = 0;
                for (size_t at = 0; at < spec.image_pixels(); ++at) {
                    const uint8_t* was = &expected[at * channels];
                    const uint8_t* is = &texels[at * kept];
                    const int alpha = alphaIn ? was[channels - 1] : 255;
                    const int keptAlpha = target->keepsAlpha ? alpha : 255;
                    if (alphaOut) worstAlpha = std::max(worstAlpha, std::abs(is[kept - 1] - keptAlpha));
                    if (alpha != 255) continue;  // Some readers multiply colours by alpha.
                    // The flag counts as 1, so 4 kept channels with alpha leave 3 colours to
                    // compare. A grey source has one colour, which each of them must match.
                    for (int c = 0; c < kept - alphaOut; ++c)
                        worstColour = std::max(worstColour, std::abs(is[c] - was[channels < 3 ? 0 : c]));
                }
                // Looser than the bound for alpha, since lossy formats and palettes shift colours
                // a little.
                EXPECT_LE(worstColour, 8);
                EXPECT_LE(worstAlpha, 2);
            }
        }
    }
    // Looks over the whole folder after all the conversions, so a hidden file left by any one of
    // them is caught.
    EXPECT_THAT(ListFolder(out.Path()), testing::Each(testing::Not(testing::StartsWith("."))));
}

namespace {

/// The texels of the alpha fixture, as RGBA.
std::vector<uint8_t> AlphaFixtureTexels() {
    std::vector<uint8_t> texels;
    // One texel for each alpha, all of the same unmultiplied colour.
    for (const uint8_t alpha : alphaFixtureAlphas) {
        texels.insert(texels.end(), std::begin(alphaFixtureColour), std::end(alphaFixtureColour));
        texels.push_back(alpha);
    }
    return texels;
}

}  // namespace

TEST(ConvertImage, ColoursThatTheFileMultipliesByAlphaComeOutAsTheyAre) {
    const TemporaryFolder folder;
    // Some of these formats store the colours multiplied and others as they are, yet the same
    // texels are expected from each.
    for (const char* extension : {".png", ".tga", ".tif", ".exr", ".webp"}) {
        const fs::path input = WriteAlphaFixture(folder / (std::string("fixture") + extension));
        const fs::path output = folder / (input.filename().string() + ".png");
        ASSERT_EQ(ConvertImage(input, output).message, "") << extension;
        EXPECT_EQ(StoredTexels(output), AlphaFixtureTexels()) << extension;
    }
}

TEST(ReadImageInProcess, EveryReaderTellsTheImageSizeBeforeDecodingAndStopsWhenRefused) {
    // The decoder's copy sets its limits and enters its sandbox there: a reader that skipped it would run unconfined.
    const TemporaryFolder folder;
    for (const char* extension : {".png", ".webp", ".tga", ".exr"}) {
        const fs::path input = WriteAlphaFixture(folder / (std::string("fixture") + extension));
        // Records each call, so that a size of 1 shows the reader told the image once, neither
        // skipping nor repeating it.
        std::vector<BrennickUtil::OpenedImage> told;
        BrennickUtil::Pixels pixels;
        const auto tell = [&](const BrennickUtil::OpenedImage& image) -> std::optional<std::string> {
            told.push_back(image);
            // An empty answer lets the reading go on, while a text stops it and ends up in the
            // message, as the refusal below shows.
            return {};
        };
        ASSERT_EQ(BrennickUtil::ReadImageInProcess(input, pixels, tell).message, "") << extension;
        ASSERT_EQ(told.size(), 1u) << extension;
        EXPECT_EQ(told[0].texels, std::size(alphaFixtureAlphas)) << extension;
        // A lower bound, since a format may hold more than one byte for each channel.
        EXPECT_GE(told[0].bytes, 4 * std::size(alphaFixtureAlphas)) << extension;

        const auto refuse = [](const BrennickUtil::OpenedImage&) -> std::optional<std::string> { return "no"; };
        BrennickUtil::Pixels untouched;
        EXPECT_EQ(BrennickUtil::ReadImageInProcess(input, untouched, refuse).message, "Cannot read input image: no")
            << extension;
        // No texels may have been handed over, as the refusal has to come before the decoding.
        EXPECT_TRUE(untouched.data.empty()) << extension;
    }
}

TEST(ConvertImage, ExrFilesHoldColoursMultipliedByAlphaAndWebpFilesKeepThemAsTheyAre) {
    const TemporaryFolder folder;
    std::vector<uint8_t> texels = AlphaFixtureTexels();
    // An invisible texel with a colour: EXR must store it as 0, 0, 0, while WebP must keep 10,
    // 220, 130.
    texels.insert(texels.end(), {10, 220, 130, 0});
    const fs::path source = folder / "source.png";
    OIIO::ImageSpec spec(static_cast<int>(texels.size() / 4), 1, 4, OIIO::TypeDesc::UINT8);
    spec.attribute("oiio:UnassociatedAlpha", 1);
    const auto writer = OIIO::ImageOutput::create(source.string());
    ASSERT_TRUE(writer && writer->open(source.string(), spec) && writer->write_image(spec.format, texels.data()) &&
                writer->close());

    // The reader gives what the file holds, multiplied or not.
    const fs::path exr = folder / "out.exr", webp = folder / "out.webp";
    ASSERT_EQ(ConvertImage(source, exr).message, "");
    const auto reader = OIIO::ImageInput::open(exr.string());
    ASSERT_TRUE(reader);
    std::vector<float> stored(texels.size());
    ASSERT_TRUE(reader->read_image(0, 0, 0, 4, OIIO::TypeDesc::FLOAT, stored.data()));
    for (size_t at = 0; at < texels.size(); ++at) {
        // Rounds down to the start of the texel and steps to its alpha: at 6 this is 6 / 4 * 4 +
        // 3, or 7.
        const float alpha = texels[at / 4 * 4 + 3] / 255.0f;
        // Alpha itself is stored as it is; only the colours are multiplied. The tolerance leaves
        // room for formats that store less than a full float.
        EXPECT_NEAR(stored[at], at % 4 == 3 ? alpha : texels[at] / 255.0f * alpha, 1e-3) << at;
    }

    ASSERT_EQ(ConvertImage(source, webp).message, "");
    const std::string bytes = ReadFile(webp);
    int width = 0, height = 0;
    // Decoded by the WebP library directly, so that nothing OpenImageIO does to alpha can hide
    // what the file holds.
    uint8_t* decoded = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &width, &height);
    ASSERT_NE(decoded, nullptr);
    // Exact equality, so the file has to be lossless and has to keep the colours of invisible
    // texels.
    EXPECT_EQ(std::vector(decoded, decoded + texels.size()), texels);
    // The decoder allocated this buffer, so its own function has to free it.
    WebPFree(decoded);
}

TEST(ConvertImage, ChannelsGoByTheirNames) {
    const TemporaryFolder folder;
    const struct {
        const char* name;
        // In the order in which the file stores them, which need not be the order expected.
        std::vector<std::string> channels;
        // The place of alpha among the channels, or -1 where there is none.
        int alpha;
        std::vector<uint8_t> expected;  ///< Of a texel whose channels are 10, 20, 30 and so on.
    } cases[] = {
        {"red and green.exr", {"R", "G"}, -1, {10, 20, 0}},
        {"grey and alpha.exr", {"Y", "A"}, 1, {10, 20}},
        {"alpha first.exr", {"A", "B", "G", "R"}, 0, {40, 30, 20, 10}},
        // TIFF files name their colours by place, and mark their alpha.
        {"depth between.tif", {"R", "G", "B", "Z", "A"}, 4, {10, 20, 30, 50}},
    };
    // A missing blue becomes 0, a reversed order is put right, and a depth channel is dropped: A,
    // B, G, R of 10, 20, 30, 40 come out as 40, 30, 20, 10 before alpha is made opaque.
    for (const auto& [name, channels, alpha, expected] : cases) {
        const fs::path input = folder / name, output = folder / (std::string(name) + ".png");
        OIIO::ImageSpec spec(1, 1, static_cast<int>(channels.size()), OIIO::TypeDesc::UINT8);
        spec.channelnames = channels;
        spec.alpha_channel = alpha;
        spec.attribute("oiio:UnassociatedAlpha", 1);
        std::vector<float> texel;
        // Divided by 255 so that the values land on 10, 20, 30 and so on once stored at eight
        // bits.
        for (size_t c = 0; c < channels.size(); ++c) texel.push_back((10 + 10 * c) / 255.0f);
        // Opaque, so that nothing divides.
        if (alpha >= 0) texel[alpha] = 1;
        std::vector<uint8_t> opaque = expected;
        // An even count means that the last value is alpha, which was written as 1 above: 40, 30,
        // 20, 10 is expected as 40, 30, 20, 255.
        if (expected.size() % 2 == 0) opaque.back() = 255;
        const auto writer = OIIO::ImageOutput::create(input.string());
        ASSERT_TRUE(writer && writer->open(input.string(), spec) &&
                    writer->write_image(OIIO::TypeDesc::FLOAT, texel.data()) && writer->close());
        ASSERT_EQ(ConvertImage(input, output).message, "") << name;
        EXPECT_EQ(StoredTexels(output), opaque) << name;
    }
}

TEST(ConvertImage, AWriterThatGetsTexelsWrongFails) {
    // The RLA writer's runs lose one texel of these.
    std::vector<uint8_t> grey;
    // Seven rising values from 0 to 222, seven of 200 and a final 6 fill the 5 by 3 image, so the
    // run of 200 crosses from the second row into the third.
    for (int at = 0; at < 15; ++at) grey.push_back(static_cast<uint8_t>(at < 7 ? 37 * at : at < 14 ? 200 : 6));
    const TemporaryFolder folder;
    const fs::path source = folder / "grey.png", output = folder / "grey.rla";
    const OIIO::ImageSpec spec(5, 3, 1, OIIO::TypeDesc::UINT8);
    const auto writer = OIIO::ImageOutput::create(source.string());
    ASSERT_TRUE(writer && writer->open(source.string(), spec) && writer->write_image(spec.format, grey.data()) &&
                writer->close());
    const auto result = ConvertImage(source, output);
    EXPECT_FALSE(result.success);
    // The writer reports no error of its own here; the loss shows only because the conversion
    // reads its output back and compares it.
    EXPECT_THAT(result.message, testing::HasSubstr("what was written does not read back: texel "));
    EXPECT_FALSE(fs::exists(output));
}

TEST(ConvertImage, TheReaderRefusesImagesThatTheLibraryWouldDivideByZeroOrOverflowOn) {
    // Found by fuzzing: IFF files of which the library makes tiles of no rows, or a window past the largest row.
    // Offsets of big-endian numbers: in the image's header, and in its first tile's.
    constexpr size_t height = 24, originY = 48, lastTileRow = 78;
    const struct {
        // Each is an offset and the bytes to put there. Bytes that include a zero need their
        // length spelled out, or the text would end at the first one.
        std::vector<std::pair<size_t, std::string>> patches;
        std::string why;
    } cases[] = {
        {{{height, std::string("\0\x04\0\x06", 4)}, {lastTileRow, "\xFF\xFF"}}, "its tiles have no size"},
        {{{originY, "\x7F\xFF\xFF\xFF"}}, "it lies beyond the largest coordinates"},
    };
    const TemporaryFolder folder;
    // Every case starts from this valid file, so the patches alone account for the refusal.
    const std::string sound = ReadFile(WriteImage(folder / "sound.iff", 8, 6, 4));
    for (const auto& [patches, why] : cases) {
        std::string bytes = sound;
        // Replaces as many bytes as the patch holds, so the file keeps its length and the other
        // offsets stay true.
        for (const auto& [at, patch] : patches) bytes.replace(at, patch.size(), patch);
        BrennickUtil::Pixels pixels;
        const auto result = BrennickUtil::ReadImageInProcess(WriteFile(folder / "crafted.iff", bytes), pixels);
        EXPECT_FALSE(result.success) << why;
        EXPECT_EQ(result.message, "Cannot read input image: " + why);
    }
}

TEST(ConvertImage, AReaderThatCrashesCostsOnlyThatImage) {
    const TemporaryFolder folder;
    const fs::path crafted = WriteCrashingImage(folder / "crafted.iff"), output = folder / "crafted.png";
    const auto converted = ConvertImage(crafted, output);
    EXPECT_FALSE(converted.success);
    EXPECT_THAT(converted.message, testing::StartsWith("Cannot read input image: its reader "));
    EXPECT_FALSE(fs::exists(output));
    // The conversion into memory has to survive the same file with the same kind of message.
    std::string png;
    EXPECT_THAT(BrennickUtil::ConvertImageToPng(crafted, png).message,
                testing::StartsWith("Cannot read input image: its reader "));

    // The same output name works right after the crash, so the failure left nothing behind that
    // blocks the next image.
    EXPECT_EQ(ConvertImage(WriteImage(folder / "sound.iff", 8, 4, 4), output).message, "");
    // 8 by 4 texels of 4 channels make 128 bytes.
    EXPECT_EQ(StoredTexels(output).size(), 8u * 4 * 4);
}

TEST(ConvertImage, TheDecoderStopsAtItsLimitsWhichGrowWithTheImage) {
    // Small as a file, 128 MiB as texels.
    const TemporaryFolder folder;
    const fs::path small = WriteImage(folder / "small.tga"), large = folder / "large.tga";
    // 8192 * 4096 * 4 bytes are 128 MiB, or 32 megatexels.
    OIIO::ImageSpec spec(8192, 4096, 4, OIIO::TypeDesc::UINT8);
    spec.attribute("compression", "rle");
    // One value throughout, which run-length encoding shrinks to a small file.
    const std::vector<uint8_t> texels(spec.image_bytes(), 90);
    const auto writer = OIIO::ImageOutput::create(large.string());
    ASSERT_TRUE(writer && writer->open(large.string(), spec) && writer->write_image(spec.format, texels.data()) &&
                writer->close());

    using namespace BrennickUtil::ImageDecoder;
    BrennickUtil::Pixels pixels;
    // The default limits let this through, so they must not be set by the size of the file.
    EXPECT_EQ(Decode(large, pixels).message, "");
    EXPECT_EQ(pixels.data.size(), spec.image_bytes());
    // With nothing added for each megatexel, the limit stays at 1 ms however large the image is.
    EXPECT_THAT(Decode(large, pixels, {.time = std::chrono::milliseconds(1), .timePerMegatexel = {}}).message,
                testing::StartsWith("Cannot read input image: its reader took longer than 0.001 s"));
    // Only the memory checks below are skipped; those of size and time have already run.
    if (!limitsMemory) GTEST_SKIP() << "the sanitizers reserve more memory than any limit allows";
    // The libraries take some 100 MiB before the program starts, and the large image needs more than the rest.
    const Limits tight{.memoryMiB = 256};
    EXPECT_EQ(Decode(small, pixels, tight).message, "");
    // The same base of 256 MiB is enough here only because the image's own size is added to it.
    EXPECT_EQ(Decode(large, pixels, tight).message, "");
    // Just the presence of a message is checked, since so low a limit may stop the decoder at
    // different points.
    EXPECT_THAT(Decode(small, pixels, {.memoryMiB = 1}).message, testing::Not(testing::IsEmpty()));
}
