#include "apputil/ImageDecoder.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "apputil/ChildProcess.h"
#include "apputil/Paths.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;

namespace BrennickUtil::ImageDecoder {
namespace {

using Clock = std::chrono::steady_clock;

/// The largest image that a conversion takes, with the shape ahead of it.
constexpr size_t mostOutput = (size_t{1} << 31) + 4096;
constexpr size_t mostMessage = 4096;
constexpr size_t longestPath = 65536;
/// The exit status of the copy that could not decode its image; its output is then why.
constexpr int refused = 10;
/// What the program may take beyond an image's own time to answer.
constexpr std::chrono::seconds answerMargin{10};

// Host and program come from one build, so the two records need no more than their layout.
struct Request {
    uint64_t milliseconds = 0;
    uint64_t memoryMiB = 0;
    uint64_t pathSize = 0;
};

struct Answer {
    int32_t status = 0;  ///< As `waitpid` gives it; -1 when no copy could be made.
    uint32_t killed = 0;
    uint64_t size = 0;
};

/// What the program's answer holds ahead of the texels.
struct Shape {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    std::array<std::array<char, 16>, 4> names{};
};

/// Sends without the signal that would end the host when the program is gone.
bool SendAll(int channel, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t count = send(channel, bytes, size, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

/// False when the other end closes, fails, or keeps `deadline` waiting.
bool ReceiveAll(int channel, void* data, size_t size, std::optional<Clock::time_point> deadline = {}) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            pollfd ready{channel, POLLIN, 0};
            const int polled = poll(&ready, 1, static_cast<int>(std::max<decltype(left)>(left, 0)));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return false;
        }
        const ssize_t count = read(channel, bytes, size);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

bool WriteAll(int channel, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    for (size_t written = 0; written < size;) {
        const ssize_t count = write(channel, bytes + written, size - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

bool Limit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    return setrlimit(resource, &limit) == 0;
}

/// The work of the copy that reads one image: the PNG file, or why not, on its standard output.
int DecodeOne(const Request& request, const std::string& path) {
    const rlim_t memory = rlim_t{request.memoryMiB} << 20, seconds = (request.milliseconds + 999) / 1000;
    if ((limitsMemory && !Limit(RLIMIT_DATA, memory)) || !Limit(RLIMIT_CPU, std::max<rlim_t>(seconds, 1))) return 3;
    Pixels pixels;
    const auto result = ReadImageInProcess(path, pixels);
    if (!result.success) return WriteAll(STDOUT_FILENO, result.message.data(), result.message.size()) ? refused : 4;
    Shape shape{pixels.width, pixels.height, pixels.channels};
    for (size_t c = 0; c < std::min(pixels.names.size(), shape.names.size()); ++c)
        pixels.names[c].copy(shape.names[c].data(), shape.names[c].size() - 1);
    return WriteAll(STDOUT_FILENO, &shape, sizeof shape) &&
                   WriteAll(STDOUT_FILENO, pixels.data.data(), pixels.data.size())
               ? 0
               : 4;
}

/// The program, started once and asked for one image at a time. It copies itself for each image, so that the
/// libraries load once, and whatever a file does to a reader ends with that copy.
class Program {
public:
    std::optional<ProcessResult> Decode(const fs::path& input, const Limits& limits) {
        const std::lock_guard lock(mutex);
        // One that has gone since the last image is started again; one that fails this image is not asked twice.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (channel < 0 && !Start()) return std::nullopt;
            const Request request{static_cast<uint64_t>(limits.time.count()), limits.memoryMiB, input.size()};
            const bool asked = input.size() <= longestPath && SendAll(channel, &request, sizeof request) &&
                               SendAll(channel, input.c_str(), input.size());
            std::optional<ProcessResult> answer;
            if (asked) answer = Receive(Clock::now() + limits.time + answerMargin);
            if (answer) return answer;
            Stop();
            if (asked) return std::nullopt;
        }
        return std::nullopt;
    }

    fs::path Path() const { return Paths::InCoreDir(programName); }

private:
    bool Start() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
        const auto started = StartProcess({Path().string()}, ends[1]);
        close(ends[1]);
        if (!started) {
            close(ends[0]);
            return false;
        }
        channel = ends[0];
        process = *started;
        return true;
    }

    void Stop() {
        if (channel < 0) return;
        close(channel);
        kill(process, SIGKILL);
        waitpid(process, nullptr, 0);
        channel = -1;
    }

    std::optional<ProcessResult> Receive(Clock::time_point deadline) const {
        Answer answer;
        if (!ReceiveAll(channel, &answer, sizeof answer, deadline) || answer.status < 0 || answer.size > mostOutput + 1)
            return std::nullopt;
        ProcessResult result{std::string(answer.size, '\0'), answer.status, answer.killed != 0};
        if (!ReceiveAll(channel, result.output.data(), result.output.size(), deadline)) return std::nullopt;
        return result;
    }

    std::mutex mutex;
    int channel = -1;
    pid_t process = 0;
};

std::string Stopped(int status, bool killed, const Limits& limits) {
    if (killed) return fmt::format("its reader took longer than {:g} s", limits.time.count() / 1000.0);
    if (WIFSIGNALED(status)) return fmt::format("its reader crashed ({})", strsignal(WTERMSIG(status)));
    return fmt::format("its reader failed (exit status {})", WEXITSTATUS(status));
}

/// The texels of a copy's answer, which must be all that its shape says and no more.
ConvertImageResult Unpack(const std::string& answer, Pixels& pixels) {
    Shape shape;
    if (answer.size() < sizeof shape) return {false, "Cannot read input image: its reader gave no image"};
    std::memcpy(&shape, answer.data(), sizeof shape);
    const uint64_t bytes = uint64_t(std::max(shape.width, 0)) * uint64_t(std::max(shape.height, 0)) *
                           uint64_t(std::clamp(shape.channels, 0, 4));
    if (bytes == 0 || answer.size() - sizeof shape != bytes)
        return {false, "Cannot read input image: its reader gave an image of another size than it said"};
    pixels.width = shape.width;
    pixels.height = shape.height;
    pixels.channels = shape.channels;
    pixels.names.clear();
    for (int c = 0; c < shape.channels; ++c)
        pixels.names.emplace_back(shape.names[c].data(), strnlen(shape.names[c].data(), shape.names[c].size()));
    pixels.data.assign(answer.begin() + sizeof shape, answer.end());
    return {true, {}};
}

}  // namespace

ConvertImageResult Decode(const fs::path& input, Pixels& pixels, const Limits& limits) {
    try {
        // Never destroyed: the host's end closes with the host, and the program then ends by itself.
        static Program& program = *new Program;
        auto result = program.Decode(input, limits);
        if (!result) return {false, "Cannot open input image: cannot run " + program.Path().string()};

        const int status = result->status;
        const bool exited = !result->killed && WIFEXITED(status);
        if (exited && WEXITSTATUS(status) == 0) return Unpack(result->output, pixels);
        // Said by a process that read a hostile file, so it is kept short and sound.
        if (exited && WEXITSTATUS(status) == refused)
            return {false, ToValidUtf8(result->output.substr(0, mostMessage))};
        return {false, "Cannot read input image: " + Stopped(status, result->killed, limits)};
    } catch (const std::exception& error) {
        return {false, std::string("An unexpected error occurred, last error: ") + error.what()};
    }
}

int Serve() {
    // A damaged file makes some readers complain, and this standard error is the host's.
    if (const int nowhere = open("/dev/null", O_WRONLY); nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    for (;;) {
        Request request;
        if (!ReceiveAll(STDIN_FILENO, &request, sizeof request) || request.pathSize > longestPath) return 0;
        std::string path(request.pathSize, '\0');
        if (!ReceiveAll(STDIN_FILENO, path.data(), path.size())) return 0;

        const ProcessLimits limits{std::chrono::milliseconds(request.milliseconds), mostOutput};
        const auto result = RunForked([&] { return DecodeOne(request, path); }, limits);
        Answer answer{-1, 0, 0};
        if (result) answer = {result->status, result->killed, result->output.size()};
        if (!SendAll(STDOUT_FILENO, &answer, sizeof answer) ||
            (result && !SendAll(STDOUT_FILENO, result->output.data(), result->output.size())))
            return 0;
    }
}

}  // namespace BrennickUtil::ImageDecoder
