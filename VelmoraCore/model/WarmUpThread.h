#pragma once

#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace Velmora {

/// Background work whose result nobody may ever ask for. It is stopped and waited for when this is destroyed, and
/// also when the process exits, before the logger and other statics go. What it throws is logged.
class WarmUpThread {
public:
    explicit WarmUpThread(std::function<void(std::stop_token)> work);
    ~WarmUpThread();

    /// Waits for the work to run to its end.
    void Join();

private:
    static void CancelAll();
    void Cancel();

    std::stop_source stop;
    std::mutex joining;
    std::thread thread;
};

}  // namespace Velmora
