#pragma once

#include <mutex>
#include <queue>
#include <utility>

namespace BrennickUtil {

/// The problems that operations met, oldest first. Any thread may use it.
/// The `queue` argument of each call is `errors` or `warnings` of the same object.
template <typename Record>
struct ErrorQueue {
    std::queue<Record> errors;    ///< Problems that make an operation fail.
    std::queue<Record> warnings;  ///< Problems after which it goes on.
    mutable std::mutex mutex;     ///< Guards both queues.

    void Push(Record error, std::queue<Record>& queue) {
        const std::lock_guard lock(mutex);
        queue.push(std::move(error));
    }

    /// The queue must not be empty.
    Record Pop(std::queue<Record>& queue) {
        const std::lock_guard lock(mutex);
        Record error = std::move(queue.front());
        queue.pop();
        return error;
    }

    bool IsEmpty(const std::queue<Record>& queue) const {
        const std::lock_guard lock(mutex);
        return queue.empty();
    }

    void PushError(Record error) { Push(std::move(error), errors); }
    void PushWarning(Record warning) { Push(std::move(warning), warnings); }
};

}  // namespace BrennickUtil
