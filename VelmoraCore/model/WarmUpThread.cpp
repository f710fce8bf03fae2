#include "VelmoraCore/model/WarmUpThread.h"

#include <cstdlib>
#include <vector>

#include "apputil/Logger.h"

namespace Velmora {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<WarmUpThread*> threads;
};

/// Never destroyed: a model that a static owns may outlive any other static.
Registry& LiveThreads() {
    static auto& registry = *new Registry;
    return registry;
}

void RunContained(const std::function<void(std::stop_token)>& work, std::stop_token stop) try {
    try {
        work(stop);
    } catch (const std::exception& e) {
        BrennickUtil::Logger::Get()->error("Cannot prepare simplification: {}", e.what());
    }
} catch (...) {
    // Logging can fail too. Whoever needs the result does the work again, and meets the failure then.
}

}  // namespace

WarmUpThread::WarmUpThread(std::function<void(std::stop_token)> work) {
    [[maybe_unused]] static const int registered = std::atexit(CancelAll);

    auto& [mutex, threads] = LiveThreads();
    const std::scoped_lock lock(mutex);
    threads.reserve(threads.size() + 1);  // Nothing may throw once the thread runs.
    thread = std::thread(RunContained, std::move(work), stop.get_token());
    threads.push_back(this);
}

WarmUpThread::~WarmUpThread() {
    Cancel();
    auto& [mutex, threads] = LiveThreads();
    const std::scoped_lock lock(mutex);
    std::erase(threads, this);
}

void WarmUpThread::Join() {
    const std::scoped_lock lock(joining);
    if (thread.joinable()) thread.join();
}

void WarmUpThread::Cancel() {
    stop.request_stop();
    Join();
}

void WarmUpThread::CancelAll() {
    auto& [mutex, threads] = LiveThreads();
    const std::scoped_lock lock(mutex);
    for (WarmUpThread* thread : threads) thread->Cancel();
}

}  // namespace Velmora
