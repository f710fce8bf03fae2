/*
 * Checks how child processes are started, limited and confined, using ordinary system programs and
 * forked copies of this one. RunProcess starts a program from a list of arguments, while RunForked
 * runs a function in a copy of this process and gives back its output and status in the same way.
 * RunForked throws when a second thread is running, so the tests that use it first end the image
 * library's threads. The sandbox test does all its attempts inside such a copy, because the
 * confinement must not fall on the test program itself.
 */
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "apputil/ChildProcess.h"
#include "apputil/ImageDecoder.h"
#include "apputil/Sandbox.h"
#include "tests/support/Support.h"

using namespace Testing;
using BrennickUtil::RunProcess;

#ifdef __SANITIZE_ADDRESS__
// Makes the sandbox test count its thread step as done without running it.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
using namespace std::chrono_literals;

TEST(ChildProcess, GivesTheOutputAndStatusWithoutAShell) {
    // The two spaces, the semicolon and $HOME must come out as they went in, since a shell would
    // change all three.
    const auto echoed = RunProcess({"/bin/echo", "a  b;", "$HOME"});
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->output, "a  b; $HOME\n");
    EXPECT_TRUE(WIFEXITED(echoed->status) && WEXITSTATUS(echoed->status) == 0);
    EXPECT_FALSE(echoed->killed);

    const auto failed = RunProcess({"/bin/ls", "/a folder that is not there"});
    ASSERT_TRUE(failed);
    EXPECT_NE(WEXITSTATUS(failed->status), 0);
    // A program that cannot be started gives no result at all, unlike one that ran and failed,
    // which gives a status.
    EXPECT_FALSE(RunProcess({"/a program that is not there"}));

    // Of the host's files, only the standard streams reach the child.
    const int host = fcntl(STDIN_FILENO, F_DUPFD, 100);
    // F_DUPFD took the lowest free number from 100 up and leaves the copy open across an exec, so
    // the child would list it unless RunProcess closes it. A number that high is not mistaken for
    // one of the child's own.
    const auto listed = RunProcess({"/bin/ls", "/proc/self/fd"});
    close(host);
    ASSERT_TRUE(listed);
    EXPECT_THAT(listed->output, testing::Not(testing::HasSubstr(std::to_string(host))));
}

TEST(ChildProcess, IsKilledPastItsTimeOrItsOutput) {
    const auto start = std::chrono::steady_clock::now();
    const auto slow = RunProcess({"/bin/sleep", "30"}, {.time = 100ms});
    ASSERT_TRUE(slow);
    EXPECT_TRUE(slow->killed);
    EXPECT_TRUE(WIFSIGNALED(slow->status) && WTERMSIG(slow->status) == SIGKILL);
    // Well under the 30 seconds of the sleep, so the child cannot have ended by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

    const auto endless = RunProcess({"/bin/cat", "/dev/zero"}, {.time = {}, .output = 1 << 20});
    ASSERT_TRUE(endless);
    EXPECT_TRUE(endless->killed);
    // The limit is 1 MiB. Output arrives in pieces, so what was read may pass the limit, but by
    // less than another 1 MiB.
    EXPECT_GT(endless->output.size(), size_t{1} << 20);
    EXPECT_LT(endless->output.size(), size_t{2} << 20);
}

TEST(ChildProcess, StartsWithNoSignalBlockedOrIgnored) {
    // As Node leaves a thread of its pool: SIGPIPE ignored, and signals blocked.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    // Blocked and ignored signals both outlive fork and exec, so the child starts without them
    // only if they are reset on the way.
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    const auto status = RunProcess({"/bin/grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status"});
    ASSERT_TRUE(status);
    unsigned long long blockedMask = 0, ignoredMask = 0;
    // A space in the format matches tabs and line ends too, so one call reads both lines.
    ASSERT_EQ(std::sscanf(status->output.c_str(), "SigBlk: %llx SigIgn: %llx", &blockedMask, &ignoredMask), 2);
    EXPECT_EQ(blockedMask, 0u);
    // Signal n has bit n - 1: SIGPIPE is 13 on Linux, hence 0x1000. Only this bit is checked, as
    // the test ignores no other signal.
    EXPECT_EQ(ignoredMask & (1ull << (SIGPIPE - 1)), 0u);
}

TEST(ChildProcess, AFailedReadIsAnErrorRatherThanAnEnd) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "some", 4), 4);
    // With the last writing end closed, the reader finds an end after the four bytes instead of
    // waiting for more.
    close(ends[1]);
    std::string text;
    EXPECT_TRUE(BrennickUtil::ReadToEnd(ends[0], text, {}));
    EXPECT_EQ(text, "some");
    close(ends[0]);
    // The descriptor is closed now, which poll reports in its answer rather than as its own failure.
    EXPECT_THROW(BrennickUtil::ReadToEnd(ends[0], text, {}), std::system_error);
}

TEST(ChildProcess, ForksOnlyFromASingleThread) {
    // Threads that the library started in earlier tests would count too. A fork copies only the
    // calling thread, and a lock held by another would stay locked in the copy.
    BrennickUtil::ImageDecoder::EndLibraryThreads();
    ASSERT_EQ(BrennickUtil::CountThreads(), 1);
    EXPECT_TRUE(BrennickUtil::RunForked([] { return 0; }));
    // Holds the second thread alive until the refusal has been checked; once it is joined, forking
    // works again.
    std::latch done(1);
    std::thread other([&] { done.wait(); });
    EXPECT_THROW(BrennickUtil::RunForked([] { return 0; }), std::runtime_error);
    done.count_down();
    other.join();
    EXPECT_TRUE(BrennickUtil::RunForked([] { return 0; }));
}

TEST(ChildProcess, ASandboxedCopyReadsWhatItHasOpenAndReachesNothingElse) {
    const TemporaryFolder folder;
    const fs::path first = WriteFile(folder / "first", "12345"), second = WriteFile(folder / "second", "secret");
    BrennickUtil::ImageDecoder::EndLibraryThreads();
    const auto sandboxed = BrennickUtil::RunForked([&] {
        // Both files are opened before the sandbox closes in, so that the attempts below can tell
        // an inherited descriptor from a new one.
        const int input = open(first.c_str(), O_RDONLY), output = open(second.c_str(), O_WRONLY);
        if (input < 0 || output < 0 || BrennickUtil::EnterSandbox()) return 1;
        std::string said;
        // Adds the name with a plus or a minus, so that a single comparison shows how every
        // attempt went.
        const auto tried = [&](const char* what, bool done) { said += std::string(what) + (done ? "+ " : "- "); };
        char bytes[5];
        tried("read", read(input, bytes, sizeof bytes) == 5);
        tried("open", open(second.c_str(), O_RDONLY) >= 0);
        tried("reopen", open(first.c_str(), O_RDONLY) >= 0);
        tried("create", open((folder / "third").c_str(), O_WRONLY | O_CREAT, 0600) >= 0);
        tried("write", write(output, "x", 1) == 1);
        tried("socket", socket(AF_UNIX, SOCK_STREAM, 0) >= 0);
        // Zero is what a new child would see; a refused fork gives -1 and so a minus.
        tried("fork", fork() == 0);
        // The undefined-behaviour sanitizer checks a thread's type with files that the sandbox keeps from it.
        tried(
            "thread", sanitized || [] {
                bool ran = false;
                std::thread([&] { ran = true; }).join();
                return ran;
            }());
        // Status 1 stands for a failed setup and 2 for a report that was not fully written.
        // Standard output must still take writes, though the file opened for writing must not.
        return write(STDOUT_FILENO, said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 2;
    });
    ASSERT_TRUE(sandboxed);
    EXPECT_EQ(sandboxed->output, "read+ open- reopen- create- write- socket- fork- thread+ ");
    EXPECT_TRUE(WIFEXITED(sandboxed->status) && WEXITSTATUS(sandboxed->status) == 0);
    EXPECT_EQ(ReadFile(second), "secret");
    EXPECT_FALSE(fs::exists(folder / "third"));
}

TEST(ChildProcess, AForkedCopyGivesItsOutputAndItsEnd) {
    BrennickUtil::ImageDecoder::EndLibraryThreads();
    // The function's return value becomes the exit status; 7 cannot be taken for the usual 0 or 1.
    const auto written = BrennickUtil::RunForked([] { return write(STDOUT_FILENO, "bytes", 5) == 5 ? 7 : 1; });
    ASSERT_TRUE(written);
    EXPECT_EQ(written->output, "bytes");
    EXPECT_TRUE(WIFEXITED(written->status) && WEXITSTATUS(written->status) == 7);

    // Not a segmentation fault, which the address sanitizer would turn into an exit of its own.
    const auto crashed = BrennickUtil::RunForked([]() -> int { std::abort(); });
    ASSERT_TRUE(crashed);
    EXPECT_TRUE(WIFSIGNALED(crashed->status) && WTERMSIG(crashed->status) == SIGABRT);

    const auto slow = BrennickUtil::RunForked([] { return static_cast<int>(sleep(30)); }, {.time = 100ms});
    ASSERT_TRUE(slow);
    EXPECT_TRUE(slow->killed);
}
