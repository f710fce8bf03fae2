/*
 * Runs the application utilities against real files, processes and threads. The log is read back
 * from the data folder, the error queue is drained while another thread fills it, and the machine
 * is described from a made-up root folder. The locale test runs this same program again with a
 * filter that picks the logging test by name, so renaming that test means changing the filter too.
 */
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "apputil/ErrorQueue.h"
#include "apputil/Logger.h"
#include "apputil/Paths.h"
#include "apputil/UserInfo.h"
#include "tests/support/Support.h"

using namespace BrennickUtil;
using namespace Testing;

TEST(App, LogsEachLineAtOnceIntoTheDataFolderAndStartsOnlyOnce) {
    const fs::path log = fs::path(std::getenv("XDG_DATA_HOME")) / "Velmora" / "Velmora.log";
    const TemporaryFolder other;

    Logger::Get()->debug("dropped");
    Logger::Get()->info("kept {}", fs::path("a/b"));
    Logger::Initialize(other / "second.log", true, false);

    // The stamp is eight digits or colons, a dot and three digits, as in [12:34:56.789|info]. The
    // test asks for no flush before it reads, so each line has to be in the file when its call
    // returns.
    EXPECT_THAT(ReadFile(log), testing::ContainsRegex(R"(\[[0-9:]{8}\.[0-9]{3}\|info\] kept a/b)"
                                                      "\n.*warning. Tried to initialize the logger"));
    EXPECT_THAT(ReadFile(log), testing::Not(testing::HasSubstr("dropped")));
    EXPECT_FALSE(fs::exists(other / "second.log"));
    EXPECT_THAT([] { Logger::Get()->info(fmt::runtime("{} {}"), 1); },
                testing::ThrowsMessage<std::runtime_error>(testing::StartsWith("An error occurred while logging: ")));
}

TEST(App, StartsWhereTheEnvironmentNamesALocaleThatIsNotInstalled) {
    // This program starts up again in such an environment, and runs one test there.
    char locale[] = "LC_ALL=xx_YY.UTF-8";
    // execve replaces the whole environment, so the child gets LC_ALL alone. The null pointer
    // marks the end of the array.
    char* const environment[] = {locale, nullptr};
    char program[] = "apputil_tests", filter[] = "--gtest_filter=App.LogsEachLine*";
    char* const arguments[] = {program, filter, nullptr};

    const pid_t child = fork();
    if (child == 0) {
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        execve("/proc/self/exe", arguments, environment);
        // Reached only when execve fails; _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(App, FindsTheFolderOfItsOwnFile) {
    EXPECT_TRUE(fs::equivalent(Paths::InCoreDir("apputil_tests"), "/proc/self/exe"));
}

TEST(ErrorQueue, KeepsEveryThreadsRecordsInOrder) {
    constexpr int count = 2000;
    ErrorQueue<int> queue;
    // Joins when it goes out of scope, even after a failed assertion, and before the queue it uses
    // is destroyed.
    std::jthread warner([&] {
        for (int i = 0; i < count; ++i) queue.PushWarning(i);
    });
    queue.PushError(-1);
    for (int next = 0; next < count;) {
        if (!queue.IsEmpty(queue.warnings)) {
            ASSERT_EQ(queue.Pop(queue.warnings), next++);
        }
    }
    EXPECT_EQ(queue.Pop(queue.errors), -1);
}

TEST(UserInfo, DescribesTheMachineWithOrWithoutDisplays) {
    const TemporaryFolder root;
    WriteFile(root / "etc/os-release", "NAME=x\nPRETTY_NAME=\"Some OS 12\"\n");
    WriteFile(root / "proc/meminfo", "MemTotal:  16777216 kB\nMemAvailable:  7812499 kB\n");
    const std::string thread = "model name\t: Fast CPU\nphysical id\t: 0\ncore id\t\t: ";
    // Two of the three threads share core 0, so the description must count 2 physical cores.
    WriteFile(root / "proc/cpuinfo", thread + "0\n\n" + thread + "0\n\n" + thread + "1\n");

    const std::string headless = UserInfo::Describe(UserInfo::QuerySystem(root.Path()));
    EXPECT_THAT(headless, testing::MatchesRegex("OS:  Some OS 12 Linux [0-9.]+ build [0-9]+\n"
                                                "CPU: Fast CPU [^ ]+ \\(2 physical, [0-9]+ logical\\)\n"
                                                "RAM: 7.45058/16 Gb\n"));

    WriteFile(root / "sys/class/drm/card0-DP-1/modes", "1920x1080\n1280x720\n");
    // EDID byte 21 is the width in centimetres: 1920 / (51 / 2.54) is 95.6, shown as 96 dpi. DP-3
    // has no such file and gets 0.
    WriteFile(root / "sys/class/drm/card0-DP-1/edid", std::string(21, '\0') + char{51});
    // An output without modes takes no number, so DP-3 becomes display 1.
    WriteFile(root / "sys/class/drm/card0-DP-2/modes", "");
    WriteFile(root / "sys/class/drm/card0-DP-3/modes", "800x600\n");
    EXPECT_EQ(UserInfo::Describe(UserInfo::QuerySystem(root.Path())),
              headless + "Display 0: 1920 * 1080, 96 dpi\nDisplay 1: 800 * 600, 0 dpi");
}
