#include <chrono>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "apputil/ChildProcess.h"
#include "tests/support/Support.h"

using BrennickUtil::RunProcess;
using namespace std::chrono_literals;

TEST(ChildProcess, GivesTheOutputAndStatusWithoutAShell) {
    const auto echoed = RunProcess({"/bin/echo", "a  b;", "$HOME"});
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->output, "a  b; $HOME\n");
    EXPECT_TRUE(WIFEXITED(echoed->status) && WEXITSTATUS(echoed->status) == 0);
    EXPECT_FALSE(echoed->killed);

    const auto failed = RunProcess({"/bin/ls", "/a folder that is not there"});
    ASSERT_TRUE(failed);
    EXPECT_NE(WEXITSTATUS(failed->status), 0);
    EXPECT_FALSE(RunProcess({"/a program that is not there"}));

    // Of the host's files, only the standard streams reach the child.
    const int host = fcntl(STDIN_FILENO, F_DUPFD, 100);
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
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

    const auto endless = RunProcess({"/bin/cat", "/dev/zero"}, {.time = {}, .output = 1 << 20});
    ASSERT_TRUE(endless);
    EXPECT_TRUE(endless->killed);
    EXPECT_GT(endless->output.size(), size_t{1} << 20);
    EXPECT_LT(endless->output.size(), size_t{2} << 20);
}

TEST(ChildProcess, AForkedCopyGivesItsOutputAndItsEnd) {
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
