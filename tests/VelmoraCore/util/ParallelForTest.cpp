/*
 * Checks that each index is visited once whatever the grain, that a late exception reaches the
 * caller, and, in a sanitizer build, that unsynchronised access by the body is still reported.
 */
#include <chrono>
#include <stdexcept>
#include <thread>

#include "VelmoraCore/util/ParallelFor.h"
#include "tests/support/Support.h"

namespace Velmora {
namespace {

/// Long enough for other threads to take a share.
void Linger() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(ParallelFor, VisitsEachIndexOnceAndPassesOnAFailure) {
    std::vector<int> visits(100);
    // The last grain exceeds the 100 indices.
    for (const size_t grain : {1, 7, 1000}) {
        ParallelFor(
            visits.size(), [&](size_t i) { Linger(), ++visits[i]; }, grain);
    }
    EXPECT_THAT(visits, testing::Each(3));

    const auto failLate = [](size_t i) {
        Linger();
        if (i == 90) throw std::range_error("late");
    };
    EXPECT_THROW(ParallelFor(100, failLate), std::range_error);
}

#ifdef __SANITIZE_THREAD__
TEST(ParallelFor, HidesNoRaceFromTheSanitizer) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto race = [] {
        // The sum is shared without a lock on purpose, and the exit(0) after the loop leaves the
        // sanitizer's report as the expected cause of death.
        size_t sum = 0;
        ParallelFor(500, [&](size_t i) { Linger(), sum += i; });
        std::exit(0);
    };
    EXPECT_DEATH(race(), "data race");
}
#endif

}  // namespace
}  // namespace Velmora
