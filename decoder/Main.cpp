// Decodes one image for the host: velmora-decoder MEMORY_MIB SECONDS IMAGE writes it as a PNG file to the standard
// output. Whatever its reader does with a damaged file stays in this process.

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "apputil/ConvertImage.h"
#include "apputil/ImageDecoder.h"

namespace {

bool Limit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    return setrlimit(resource, &limit) == 0;
}

bool WriteAll(const std::string& bytes) {
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t count = write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("Usage: velmora-decoder MEMORY_MIB SECONDS IMAGE\n", stderr);
        return 2;
    }
    const rlim_t memory = std::stoul(argv[1]) << 20, seconds = std::stoul(argv[2]);
    if ((BrennickUtil::ImageDecoder::limitsMemory && !Limit(RLIMIT_DATA, memory)) || !Limit(RLIMIT_CPU, seconds))
        return 3;

    // A damaged file makes some readers complain, and this standard error is the host's.
    if (const int nowhere = open("/dev/null", O_WRONLY); nowhere >= 0) dup2(nowhere, STDERR_FILENO);

    std::string png;
    const auto result = BrennickUtil::ConvertImageToPngInProcess(argv[3], png);
    const bool written = WriteAll(result.success ? png : result.message);
    // Leaves at once: what the library would tidy up at exit is of no use, and may be what a reader has damaged.
    _exit(!written ? 4 : result.success ? 0 : BrennickUtil::ImageDecoder::refused);
}
