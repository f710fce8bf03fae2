#pragma once

#include <string>

namespace BrennickUtil {

class App {
public:
    App() = delete;

    /// Adopts the environment's locale, names the application's folder and starts the log in it.
    /// Call it once, before anything logs and before any other thread uses this library.
    static void Initialize(const std::string& appName, const std::string& version, bool verbose, bool console);
};

}  // namespace BrennickUtil
