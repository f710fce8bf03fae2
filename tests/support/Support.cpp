/*
 * Fixtures for tests: small files and images written to disk, and guards that change the state of
 * the process and put it back when they end. The image writers throw when the library reports a
 * failure, so a test never goes on with half a fixture. LogCapture and FullDisk both act on the
 * one shared logger, and FullDisk also on the file size limit of the whole process.
 */
#include "tests/support/Support.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <numeric>

#include <OpenImageIO/imageio.h>
#include <boost/filesystem/directory.hpp>
#include <malloc.h>
#include <spdlog/sinks/ostream_sink.h>
#include <webp/encode.h>

#include "apputil/AtomicFile.h"
#include "apputil/Logger.h"

using BrennickUtil::Logger;

namespace Testing {

fs::path SamplesDir() {
    const char* folder = std::getenv("VELMORA_SAMPLES");
    return folder ? folder : "";
}

fs::path WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    BrennickUtil::WriteFileAtomically(path, bytes);
    return path;
}

fs::path WriteImage(const fs::path& path, int width, int height, int channels) {
    fs::create_directories(path.parent_path());
    const OIIO::ImageSpec spec(width, height, channels, OIIO::TypeDesc::UINT8);
    std::vector<uint8_t> pixels(spec.image_bytes());
    // The bytes count up from 64 and wrap after 255, so the 193rd is 0.
    std::iota(pixels.begin(), pixels.end(), uint8_t{64});

    const auto writer = OIIO::ImageOutput::create(path.string());
    if (!writer || !writer->open(path.string(), spec) || !writer->write_image(spec.format, pixels.data())) {
        throw std::runtime_error("cannot write " + path.string());
    }
    return path;
}

fs::path WriteAlphaFixture(const fs::path& path) {
    constexpr int width = std::size(alphaFixtureAlphas);
    const std::string extension = path.extension().string();
    std::vector<float> associated;
    std::vector<uint8_t> straight;
    for (const uint8_t alpha : alphaFixtureAlphas) {
        for (const uint8_t colour : alphaFixtureColour) {
            // Both factors are scaled to 0..1: colour 200 at alpha 128 gives 0.784 * 0.502, about
            // 0.394. Floats keep the faint alphas from being rounded to 8 bits before the writer
            // converts them.
            associated.push_back(colour / 255.0f * alpha / 255.0f);
            straight.push_back(colour);
        }
        associated.push_back(alpha / 255.0f);
        straight.push_back(alpha);
    }
    if (extension == ".webp") {
        uint8_t* encoded = nullptr;
        const size_t size = WebPEncodeLosslessRGBA(straight.data(), width, 1, width * 4, &encoded);
        const std::string bytes(reinterpret_cast<const char*>(encoded), size);
        WebPFree(encoded);
        // The encoder returns 0 on failure. The check comes after the buffer is freed, so throwing
        // leaks nothing.
        if (size == 0) throw std::runtime_error("cannot write " + path.string());
        return WriteFile(path, bytes);
    }

    const bool associates = extension == ".exr" || extension == ".tif";
    OIIO::ImageSpec spec(width, 1, 4, extension == ".tif" ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8);
    // Tells the writer that the colours are not multiplied by alpha; by default the library takes
    // them as multiplied.
    if (!associates) spec.attribute("oiio:UnassociatedAlpha", 1);
    const auto writer = OIIO::ImageOutput::create(path.string());
    const bool written = associates ? writer && writer->open(path.string(), spec) &&
                                          writer->write_image(OIIO::TypeDesc::FLOAT, associated.data())
                                    : writer && writer->open(path.string(), spec) &&
                                          writer->write_image(OIIO::TypeDesc::UINT8, straight.data());
    // Closing can still write data, so its result counts as much as that of the write.
    if (!written || !writer->close()) throw std::runtime_error("cannot write " + path.string());
    return path;
}

fs::path WriteCrashingImage(const fs::path& path) {
    // Starts from a valid image, then overwrites one byte of it and writes it back in place. The
    // extension of the path picks the format.
    std::string bytes = ReadFile(WriteImage(path, 8, 4, 4));
    constexpr size_t originX = 44;  // Big-endian, in the tile header.
    bytes.at(originX) = 0x6a;
    return WriteFile(path, bytes);
}

std::vector<std::string> ListFolder(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order.
    std::ranges::sort(names);
    return names;
}

size_t HeapInUse() {
    const auto heap = mallinfo2();
    // Large blocks that malloc maps on their own are counted apart from the rest, so both figures
    // are needed.
    return heap.uordblks + heap.hblkhd;
}

LogCapture::LogCapture() {
    // The sink keeps a reference to the stream, so it has to leave the logger before the stream is
    // destroyed.
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(stream);
    sink->set_pattern("%l: %v");
    Logger::Get()->sinks().push_back(std::move(sink));
}

LogCapture::~LogCapture() {
    // Takes off the last sink, whichever it is, so captures must end in reverse order and nobody
    // else may leave a sink added in between.
    Logger::Get()->sinks().pop_back();
}

FullDisk::FullDisk(size_t bytes) {
    Logger::Get()->set_level(spdlog::level::off);
    // By default this signal kills the process at the limit. Ignored, it lets the write fail with
    // an error that the code under test can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous);
    // Only the soft limit drops. The hard one stays, because an unprivileged process could not
    // raise it again in the destructor.
    const rlimit limit{bytes, previous.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &previous);
    Logger::Get()->set_level(spdlog::level::info);
}

}  // namespace Testing
