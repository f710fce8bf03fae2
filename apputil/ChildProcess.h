#pragma once

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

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

}  // namespace BrennickUtil
