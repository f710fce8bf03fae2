#include "VelmoraCore/util/AssimpLog.h"

#include <memory>
#include <mutex>
#include <string_view>

#include <assimp/DefaultLogger.hpp>

#include "apputil/Logger.h"

namespace Velmora {

void AssimpLogStream::write(const char* message) {
    std::string_view line = message;
    if (!line.empty()) line.remove_suffix(1);
    BrennickUtil::Logger::Get()->info("Assimp: {}", line);
}

namespace AssimpLog {
namespace {

thread_local int muteCount = 0;

/// Stands in for Assimp's default logger, which two threads cannot use at once, and words its lines the same way.
class ThreadSafeLogger : public Assimp::Logger {
public:
    ThreadSafeLogger() : Logger(VERBOSE) {}

    bool attachStream(Assimp::LogStream*, unsigned) override { return false; }
    bool detachStream(Assimp::LogStream*, unsigned) override { return false; }

private:
    void OnVerboseDebug(const char* message) override { Write("Debug,", message); }
    void OnDebug(const char* message) override { Write("Debug,", message); }
    void OnInfo(const char* message) override { Write("Info, ", message); }
    void OnWarn(const char* message) override { Write("Warn, ", message); }
    void OnError(const char* message) override { Write("Error,", message); }

    void Write(std::string_view severity, const char* message) {
        // A damaged file can draw one complaint for every face.
        thread_local std::string previous;
        if (muteCount > 0 || previous == message) return;
        previous = message;
        stream.write(fmt::format("{} {}\n", severity, message).c_str());
    }

    AssimpLogStream stream;
};

}  // namespace

void Attach() {
    static std::once_flag once;
    std::call_once(once, [] { Assimp::DefaultLogger::set(new ThreadSafeLogger); });
}

Mute::Mute() {
    ++muteCount;
}

Mute::~Mute() {
    --muteCount;
}

}  // namespace AssimpLog
}  // namespace Velmora
