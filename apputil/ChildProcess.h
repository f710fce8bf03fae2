#pragma once

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace BrennickUtil {

struct ProcessLimits {
    std::optional<std::chrono::milliseconds> time;       ///< After which it is killed.
    size_t output = std::numeric_limits<size_t>::max();  ///< Bytes of standard output, past which it is killed.
};

struct ProcessResult {
    std::string output;   ///< All of its standard output, up to the limit.
    int status = 0;       ///< As `waitpid` gives it.
    bool killed = false;  ///< For going past a limit.
};

/// Runs the program at the path `command[0]` to its end, without a shell. Gives nothing when it cannot be started.
std::optional<ProcessResult> RunProcess(std::vector<std::string> command, const ProcessLimits& limits = {});

/// Runs `work` in a copy of this process, which ends with the status that `work` answers; what it writes to its
/// standard output is the result's. For a process that has loaded what `work` needs once and keeps no other threads
/// at work: the copy has only the calling thread. Gives nothing when it cannot be started.
std::optional<ProcessResult> RunForked(const std::function<int()>& work, const ProcessLimits& limits = {});

/// Starts the program at the path `command[0]`, without a shell, with `channel` as its standard input and output and,
/// of the host's other files, only its standard error. Does not wait for it.
std::optional<pid_t> StartProcess(std::vector<std::string> command, int channel);

}  // namespace BrennickUtil
