/*
 * Builds the process's one spdlog logger and hands out a bare pointer to it. Initialize sets up
 * sinks, pattern, level and error handler on a local object and publishes it as its last step, so
 * a failure on the way leaves Get throwing as before.
 */
#include "apputil/Logger.h"

#include <stdexcept>

#include <boost/filesystem/operations.hpp>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include "apputil/Files.h"

namespace BrennickUtil {
namespace {

constexpr size_t maxFileSize = 10 * 1024 * 1024;
// Counted beside the current file, so the log takes up to about 4 × 10 MiB.
constexpr size_t rotatedFileCount = 3;

spdlog::sink_ptr OpenFileSink(const boost::filesystem::path& file) {
    try {
        return std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), maxFileSize, rotatedFileCount);
    } catch (...) {
        // Keeps the logger usable, and the console sink with it, when the file cannot be opened.
        return std::make_shared<spdlog::sinks::null_sink_st>();
    }
}

}  // namespace

// Never destroyed: a worker may still log while the host exits, and every line is already flushed.
spdlog::logger* Logger::_instance = nullptr;

void Logger::Initialize(const boost::filesystem::path& logFile, bool verbose, bool console) {
    if (_instance) {
        _instance->warn("Tried to initialize the logger but it has already been done");
        return;
    }
    if (logFile.empty()) throw std::runtime_error("invalid path to the log file \"\"\n");
    CreateFolders(logFile.parent_path());

    auto logger = std::make_unique<spdlog::logger>("logger", OpenFileSink(logFile));
    if (console) logger->sinks().push_back(std::make_shared<spdlog::sinks::ansicolor_stdout_sink_mt>());
    logger->set_pattern("[%T.%e|%l] %v");
    logger->set_level(verbose ? spdlog::level::trace : spdlog::level::info);
    logger->flush_on(spdlog::level::trace);
    // spdlog catches what a sink throws and calls this handler, whose own exception then reaches
    // the caller that logged.
    logger->set_error_handler(
        [](const std::string& message) { throw std::runtime_error("An error occurred while logging: " + message); });
    _instance = logger.release();
}

spdlog::logger* Logger::Get() {
    if (!_instance) throw std::runtime_error("the logger is not initialized");
    return _instance;
}

}  // namespace BrennickUtil
