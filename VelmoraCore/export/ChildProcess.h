#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Velmora {

struct ProcessResult {
    std::string output;  ///< All of its standard output.
    int status = 0;      ///< As `waitpid` gives it.
};

/// Runs the program at the path `command[0]` to its end, without a shell. Gives nothing when it cannot be started.
std::optional<ProcessResult> RunProcess(std::vector<std::string> command);

}  // namespace Velmora
