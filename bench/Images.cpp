// The floor for images: reads each TGA named with the image library in this process and writes it as PNG into the
// folder given first, one after another. Prints the seconds as JSON.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <OpenImageIO/imageio.h>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const auto start = std::chrono::steady_clock::now();
    for (int at = 2; at < argc; ++at) {
        const auto reader = OIIO::ImageInput::open(argv[at]);
        if (!reader) return 1;
        const OIIO::ImageSpec& source = reader->spec();
        const OIIO::ImageSpec spec(source.width, source.height, source.nchannels, OIIO::TypeDesc::UINT8);
        std::vector<unsigned char> pixels(spec.image_bytes());
        if (!reader->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, pixels.data())) return 1;
        const std::string output = (folder / (std::to_string(at) + ".png")).string();
        const auto writer = OIIO::ImageOutput::create(output);
        if (!writer || !writer->open(output, spec) || !writer->write_image(OIIO::TypeDesc::UINT8, pixels.data()) ||
            !writer->close())
            return 1;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("{\"seconds\": %.6f}\n", seconds.count());
}
