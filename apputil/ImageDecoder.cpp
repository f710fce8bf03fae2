#include "apputil/ImageDecoder.h"

#include <cstring>

#include <fmt/format.h>
#include <sys/wait.h>

#include "apputil/ChildProcess.h"
#include "apputil/Paths.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;

namespace BrennickUtil::ImageDecoder {
namespace {

/// A PNG file a little larger than the largest image that a conversion takes.
constexpr size_t mostOutput = size_t{5} << 30;
constexpr size_t mostMessage = 4096;

std::string Stopped(int status, bool killed, const Limits& limits) {
    if (killed) return fmt::format("its reader took longer than {:g} s", limits.time.count() / 1000.0);
    if (WIFSIGNALED(status)) return fmt::format("its reader crashed ({})", strsignal(WTERMSIG(status)));
    return fmt::format("its reader failed (exit status {})", WEXITSTATUS(status));
}

}  // namespace

ConvertImageResult Decode(const fs::path& input, std::string& png, const Limits& limits) {
    try {
        const fs::path program = Paths::InCoreDir(programName);
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(limits.time).count();
        const auto result =
            RunProcess({program.string(), std::to_string(limits.memoryMiB), std::to_string(seconds), input.string()},
                       {limits.time, mostOutput});
        if (!result) return {false, "Cannot open input image: cannot start " + program.string()};

        const int status = result->status;
        const bool exited = !result->killed && WIFEXITED(status);
        if (exited && WEXITSTATUS(status) == 0 && result->output.starts_with("\x89PNG")) {
            png = std::move(result->output);
            return {true, {}};
        }
        // Said by a process that read a hostile file, so it is kept short and sound.
        if (exited && WEXITSTATUS(status) == refused)
            return {false, ToValidUtf8(result->output.substr(0, mostMessage))};
        return {false, "Cannot read input image: " + Stopped(status, result->killed, limits)};
    } catch (const std::exception& error) {
        return {false, std::string("An unexpected error occurred, last error: ") + error.what()};
    }
}

}  // namespace BrennickUtil::ImageDecoder
