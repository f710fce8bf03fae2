#pragma once

#include <chrono>

namespace BrennickUtil {

/// Measures the time since its construction.
class Stopwatch {
public:
    /// Truncated to whole milliseconds.
    auto Milliseconds() const { return (Clock::now() - start) / std::chrono::milliseconds(1); }

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point start = Clock::now();
};

}  // namespace BrennickUtil
