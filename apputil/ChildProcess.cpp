#include "apputil/ChildProcess.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace BrennickUtil {
namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

/// `input` and `output` become the child's standard streams; -1 gives it no input.
std::optional<pid_t> Spawn(std::vector<std::string>& command, int input, int output) {
    std::vector<char*> arguments;
    for (std::string& argument : command) arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    // A child that asks a question must not wait on the host's input, nor reach the host's other files.
    pid_t child = 0;
    const bool started = posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO) == 0 &&
                         (input < 0 ? posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0)
                                    : posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO)) == 0 &&
#ifdef __GLIBC__
                         posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
#endif
                         posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? std::optional(child) : std::nullopt;
}

/// Milliseconds to wait for, or -1 for as long as it takes.
int Remaining(const Deadline& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

/// Whether the output ended within the limits.
bool ReadToEnd(int descriptor, std::string& text, const Deadline& deadline, size_t limit) {
    std::array<char, 65536> buffer;
    pollfd ready{descriptor, POLLIN, 0};
    for (;;) {
        const int polled = poll(&ready, 1, Remaining(deadline));
        if (polled == 0) return false;
        if (polled < 0) {
            if (errno == EINTR) continue;
            return true;
        }
        const ssize_t count = read(descriptor, buffer.data(), buffer.size());
        if (count > 0) {
            text.append(buffer.data(), static_cast<size_t>(count));
            if (text.size() > limit) return false;
        } else if (count == 0 || errno != EINTR) {
            return true;
        }
    }
}

/// A child may close its output and still run, so the deadline holds until it ends.
int Wait(pid_t child, const Deadline& deadline, bool& killed) {
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, deadline && !killed ? WNOHANG : 0);
        if (ended == child) return status;
        if (ended < 0 && errno != EINTR)
            throw std::system_error(errno, std::system_category(), "cannot wait for process");
        if (ended == 0 && Remaining(deadline) == 0) {
            kill(child, SIGKILL);
            killed = true;
        } else if (ended == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

/// Gathers the output and the end of a child that `start` starts with the given end of a pipe as its output.
template <typename Start>
std::optional<ProcessResult> Run(Start start, const ProcessLimits& limits) {
    std::array<int, 2> ends;
    if (pipe(ends.data()) != 0) return std::nullopt;
    // Another child of the host that inherited the pipe would keep it from ending.
    for (const int end : ends) fcntl(end, F_SETFD, FD_CLOEXEC);

    const Deadline deadline = limits.time ? Deadline(Clock::now() + *limits.time) : std::nullopt;
    const auto [readEnd, writeEnd] = ends;
    const std::optional<pid_t> child = start(readEnd, writeEnd);
    close(writeEnd);
    ProcessResult result;
    const bool whole = ReadToEnd(readEnd, result.output, deadline, limits.output);
    close(readEnd);

    if (!child) return std::nullopt;
    if (!whole) {
        kill(*child, SIGKILL);
        result.killed = true;
    }
    result.status = Wait(*child, deadline, result.killed);
    return result;
}

}  // namespace

std::optional<ProcessResult> RunProcess(std::vector<std::string> command, const ProcessLimits& limits) {
    return Run([&](int, int output) { return Spawn(command, -1, output); }, limits);
}

std::optional<ProcessResult> RunForked(const std::function<int()>& work, const ProcessLimits& limits) {
    return Run(
        [&](int readEnd, int writeEnd) -> std::optional<pid_t> {
            const pid_t child = fork();
            if (child < 0) return std::nullopt;
            if (child > 0) return child;
            close(readEnd);
            const int nothing = open("/dev/null", O_RDONLY);
            if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(writeEnd, STDOUT_FILENO) < 0) _exit(127);
            close(nothing);
            close(writeEnd);
            _exit(work());
        },
        limits);
}

std::optional<pid_t> StartProcess(std::vector<std::string> command, int channel) {
    return Spawn(command, channel, channel);
}

}  // namespace BrennickUtil
