/*
 * Runs a child with `posix_spawn` and collects what it prints through a pipe. The order matters:
 * the child gets the write end as its standard output, the host closes its own copy, reads to the
 * end and only then waits for the exit status. Standard error is not redirected.
 */
#include "VelmoraCore/export/ChildProcess.h"

#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Velmora {
namespace {

std::optional<pid_t> Spawn(std::vector<std::string>& command, int output) {
    std::vector<char*> arguments;
    // The pointers lead into the strings of `command`, which must not change until the spawn
    // returns. The null ends the list.
    for (std::string& argument : command) arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    // A child that asks a question must not wait on the host's input.
    pid_t child = 0;
    // The duplicate that becomes standard output does not inherit close-on-exec, so it stays open
    // in the child while both original pipe ends close.
    const bool started = posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO) == 0 &&
                         posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                         posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? std::optional(child) : std::nullopt;
}

std::string ReadToEnd(int descriptor) {
    std::string text;
    std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t count = read(descriptor, buffer.data(), buffer.size());
        if (count > 0) {
            text.append(buffer.data(), static_cast<size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            // Zero means that no writer is left. An error other than an interrupted call also ends
            // the reading, with the text so far.
            return text;
        }
    }
}

int Wait(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::system_error(errno, std::system_category(), "cannot wait for process");
    }
    return status;
}

}  // namespace

std::optional<ProcessResult> RunProcess(std::vector<std::string> command) {
    std::array<int, 2> ends;
    if (pipe(ends.data()) != 0) return std::nullopt;
    // Another child of the host that inherited the pipe would keep it from ending.
    for (const int end : ends) fcntl(end, F_SETFD, FD_CLOEXEC);

    const auto [readEnd, writeEnd] = ends;
    const std::optional<pid_t> child = Spawn(command, writeEnd);
    // As long as the host held a write end itself, the reading below would never meet the end of
    // the pipe.
    close(writeEnd);
    // Reading comes before waiting, because a child that prints more than the pipe holds blocks
    // until someone reads, and would never exit.
    std::string output = ReadToEnd(readEnd);
    close(readEnd);

    // After a failed spawn nobody holds the write end, so the reading has ended at once with no
    // text.
    if (!child) return std::nullopt;
    return ProcessResult{std::move(output), Wait(*child)};
}

}  // namespace Velmora
