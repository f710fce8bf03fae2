#pragma once

#include <boost/filesystem/path.hpp>
#include <spdlog/logger.h>

namespace BrennickUtil {

/// The one logger of the process. Any thread may log once `Initialize` has returned.
/// A log call throws `std::runtime_error` when its line cannot be written.
class Logger {
public:
    Logger() = delete;

    /// Continues `logFile`, creating its folder. A file that cannot be opened gives a logger without one.
    static void Initialize(const boost::filesystem::path& logFile, bool verbose, bool console);

    /// Throws before `Initialize`.
    static spdlog::logger* Get();

private:
    static spdlog::logger* _instance;
};

}  // namespace BrennickUtil

/// Formats a path as its plain text, without the quotes that streams add.
template <>
struct fmt::formatter<boost::filesystem::path> : fmt::formatter<std::string_view> {
    auto format(const boost::filesystem::path& path, format_context& context) const {
        return formatter<std::string_view>::format(path.string(), context);
    }
};
