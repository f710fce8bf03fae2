/*
 * Checks that a WarmUpThread logs what its work throws, and that it stops and awaits running work
 * both when destroyed and when the process exits.
 */
#include <cstdio>
#include <cstdlib>

#include "VelmoraCore/model/WarmUpThread.h"
#include "tests/support/Support.h"

namespace Velmora {
namespace {

void WorkUntilStopped(std::stop_token stop) {
    while (!stop.stop_requested()) std::this_thread::yield();
    std::fputs("stopped\n", stderr);
}

TEST(WarmUpThread, LogsAFailureInsteadOfEndingTheProcess) {
    const Testing::LogCapture log;
    WarmUpThread([](std::stop_token) { throw std::runtime_error("out of luck"); }).Join();
    // This is not a std::exception, so it has no message, yet it must not end the process either.
    WarmUpThread([](std::stop_token) { throw 42; }).Join();
    EXPECT_THAT(log.Text(), testing::HasSubstr("out of luck"));
}

TEST(WarmUpThread, IsStoppedAndAwaitedOnDestructionAndOnExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits without removing its temporary folders.
    const Testing::TemporaryFolder folder;
    const fs::path previous = fs::temp_directory_path();
    setenv("TMPDIR", folder.Path().c_str(), 1);

    // std::exit does not destroy local objects, so the second "stopped" can only come from
    // handling at exit, and the first comes from reset().
    EXPECT_EXIT(
        {
            std::make_unique<WarmUpThread>(WorkUntilStopped).reset();
            const WarmUpThread neverDestroyed(WorkUntilStopped);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "stopped\nstopped\n");
    setenv("TMPDIR", previous.c_str(), 1);
}

}  // namespace
}  // namespace Velmora
