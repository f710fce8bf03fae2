#pragma once

#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "apputil/Paths.h"
#include "tests/support/Support.h"

namespace Testing {

/// Templates are kept for the life of a process and come from beside its file. So each of these tests runs in a process
/// of its own, started through a link in an empty folder.
class DamagedInstallation : public testing::Test {
protected:
    /// Runs the current test there, unless this is that process.
    static bool RanElsewhere() {
        if (std::getenv(shippedVariable)) return false;

        const TemporaryFolder folder;
        fs::create_symlink(fs::read_symlink("/proc/self/exe"), folder / "tests");
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        std::string program = (folder / "tests").string();
        std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
        char* const arguments[] = {program.data(), filter.data(), nullptr};

        pid_t child;
        int status = -1;
        setenv(shippedVariable, BrennickUtil::Paths::InCoreDir("").c_str(), 1);
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) == 0) waitpid(child, &status, 0);
        unsetenv(shippedVariable);
        EXPECT_EQ(status, 0);
        return true;
    }

    static void Install(const fs::path& file, std::string_view text) {
        if (fs::exists(BrennickUtil::Paths::InCoreDir(file))) throw std::logic_error("this is not the empty folder");
        WriteFile(BrennickUtil::Paths::InCoreDir(file), text);
    }

    static void InstallShipped(std::initializer_list<fs::path> files) {
        for (const fs::path& file : files) Install(file, ReadFile(std::getenv(shippedVariable) / file));
    }

    static constexpr const char* shippedVariable = "VELMORA_SHIPPED_TEMPLATES";
};

}  // namespace Testing
