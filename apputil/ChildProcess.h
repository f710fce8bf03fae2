#pragma once

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace BrennickUtil {

struct ProcessLimits {
    std::optional<std::chrono::milliseconds> time;       ///< After which it is killed.
    size_t output = std::numeric_limits<size_t>::max();  ///< Bytes of standard output, past which it is killed.
    /// A time that replaces `time`, counted from the start as well, once the output so far tells it.
    std::function<std::optional<std::chrono::milliseconds>(std::string_view output)> timeFor = {};
};

struct ProcessResult {
    std::string output;   ///< All of its standard output, up to the limit.
    int status = 0;       ///< As `waitpid` gives it.
    bool killed = false;  ///< For going past a limit.
};

/// Runs the program at the path `command[0]` to its end, without a shell. Gives nothing when it cannot be started;
/// throws `std::system_error` when its output cannot be read, once it has been ended.
std::optional<ProcessResult> RunProcess(std::vector<std::string> command, const ProcessLimits& limits = {});

/// Runs `work` in a copy of this process, which ends with the status that `work` answers; what it writes to its
/// standard output is the result's. The copy has only the calling thread, so this process must have no other: it
/// throws `std::runtime_error` when it has. Otherwise as `RunProcess`.
std::optional<ProcessResult> RunForked(const std::function<int()>& work, const ProcessLimits& limits = {});

/// Starts the program at the path `command[0]`, without a shell, with `channel` as its standard input and output and,
/// of the host's other files, only its standard error. Does not wait for it.
std::optional<pid_t> StartProcess(std::vector<std::string> command, int channel);

/// Kills `child` and waits for its end.
void Reap(pid_t child);

/// How many threads this process runs, the sanitizers' own aside.
int CountThreads();

/// Appends what `descriptor` gives to `text` until it ends (true), or until it passes `limits` counted from `start`
/// (false). Throws `std::system_error` when it cannot be read.
bool ReadToEnd(int descriptor, std::string& text, const ProcessLimits& limits,
               std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now());

}  // namespace BrennickUtil
