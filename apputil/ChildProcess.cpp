#include "apputil/ChildProcess.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <stdexcept>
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

/// The thread sanitizer keeps one of its own beside the program's.
#if defined(__SANITIZE_THREAD__)
constexpr int sanitizerThreads = 1;
#elif defined(__has_feature)
constexpr int sanitizerThreads = __has_feature(thread_sanitizer) ? 1 : 0;
#else
constexpr int sanitizerThreads = 0;
#endif

[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::system_category(), what);
}

/// `input` and `output` become the child's standard streams; -1 gives it no input.
std::optional<pid_t> Spawn(std::vector<std::string>& command, int input, int output) {
    std::vector<char*> arguments;
    for (std::string& argument : command) arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    // The child starts with no signal blocked and each at its default: the calling thread's mask and the host's
    // ignored SIGPIPE are the host's business, and a child that ignored SIGPIPE would write on into a closed pipe.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attributes);
        return std::nullopt;
    }
    // A child that asks a question must not wait on the host's input, nor reach the host's other files.
    pid_t child = 0;
    const bool started = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
                         posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
                         posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
                         posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO) == 0 &&
                         (input < 0 ? posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0)
                                    : posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO)) == 0 &&
#ifdef __GLIBC__
                         posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
#endif
                         posix_spawn(&child, arguments[0], &actions, &attributes, arguments.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return started ? std::optional(child) : std::nullopt;
}

/// Milliseconds to wait for, or -1 for as long as it takes.
int Remaining(const Deadline& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

int WaitFor(pid_t child, int options) {
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, options);
        if (ended == child) return status;
        if (ended == 0) return -1;
        if (errno != EINTR) Fail("cannot wait for process");
    }
}

/// A child may close its output and still run, so the deadline holds until it ends.
int Wait(pid_t child, const Deadline& deadline, bool& killed) {
    for (;;) {
        if (!deadline || killed) return WaitFor(child, 0);
        if (const int status = WaitFor(child, WNOHANG); status != -1) return status;
        if (Remaining(deadline) == 0) {
            kill(child, SIGKILL);
            killed = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

/// Gathers the output and the end of a child that `start` starts with the given end of a pipe as its output.
template <typename Start>
std::optional<ProcessResult> Run(Start start, const ProcessLimits& limits) {
    // Another child of the host that inherited the pipe would keep it from ending.
    std::array<int, 2> ends;
    if (pipe2(ends.data(), O_CLOEXEC) != 0) return std::nullopt;

    const auto startTime = Clock::now();
    const auto [readEnd, writeEnd] = ends;
    std::optional<pid_t> child;
    try {
        child = start(readEnd, writeEnd);
    } catch (...) {
        close(readEnd);
        close(writeEnd);
        throw;
    }
    close(writeEnd);
    ProcessResult result;
    bool whole = false;
    try {
        whole = ReadToEnd(readEnd, result.output, limits, startTime);
    } catch (...) {
        close(readEnd);
        if (child) Reap(*child);
        throw;
    }
    close(readEnd);

    if (!child) return std::nullopt;
    if (!whole) {
        kill(*child, SIGKILL);
        result.killed = true;
    }
    Deadline deadline;
    if (limits.time) deadline = startTime + *limits.time;
    if (limits.timeFor)
        if (const auto time = limits.timeFor(result.output)) deadline = startTime + *time;
    result.status = Wait(*child, deadline, result.killed);
    return result;
}

}  // namespace

bool ReadToEnd(int descriptor, std::string& text, const ProcessLimits& limits, Clock::time_point start) {
    Deadline deadline;
    if (limits.time) deadline = start + *limits.time;
    bool timeKnown = !limits.timeFor;
    std::array<char, 65536> buffer;
    for (;;) {
        pollfd ready{descriptor, POLLIN, 0};
        const int polled = poll(&ready, 1, Remaining(deadline));
        if (polled == 0) return false;
        if (polled < 0) {
            if (errno == EINTR) continue;
            Fail("cannot wait for the output of process");
        }
        if (ready.revents & POLLNVAL) {
            errno = EBADF;
            Fail("cannot wait for the output of process");
        }
        const ssize_t count = read(descriptor, buffer.data(), buffer.size());
        if (count == 0) return true;
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            Fail("cannot read the output of process");
        }
        text.append(buffer.data(), static_cast<size_t>(count));
        if (text.size() > limits.output) return false;
        if (!timeKnown) {
            if (const auto time = limits.timeFor(text)) {
                deadline = start + *time;
                timeKnown = true;
            }
        }
    }
}

std::optional<ProcessResult> RunProcess(std::vector<std::string> command, const ProcessLimits& limits) {
    return Run([&](int, int output) { return Spawn(command, -1, output); }, limits);
}

std::optional<ProcessResult> RunForked(const std::function<int()>& work, const ProcessLimits& limits) {
    return Run(
        [&](int readEnd, int writeEnd) -> std::optional<pid_t> {
            // A thread that held a lock as the process forked would leave it held in the copy for ever.
            if (const int threads = CountThreads(); threads != 1)
                throw std::runtime_error("cannot fork a process that runs " + std::to_string(threads) + " threads");
            const pid_t child = fork();
            if (child < 0) return std::nullopt;
            if (child > 0) return child;
            close(readEnd);
            const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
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

void Reap(pid_t child) {
    kill(child, SIGKILL);
    WaitFor(child, 0);
}

int CountThreads() {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error))
        ++count;
    if (error) throw std::system_error(error, "cannot count the threads of the process");
    return count - sanitizerThreads;
}

}  // namespace BrennickUtil
