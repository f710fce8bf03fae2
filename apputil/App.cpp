#include "apputil/App.h"

#include <locale>
#include <stdexcept>

#include <boost/locale/generator.hpp>

#include "apputil/Logger.h"
#include "apputil/Paths.h"

namespace BrennickUtil {

void App::Initialize(const std::string& appName, const std::string& /*version*/, bool verbose, bool console) {
    std::locale::global(boost::locale::generator().generate(""));
    try {
        boost::filesystem::path::imbue(std::locale());
    } catch (const std::runtime_error&) {
        // Boost.Filesystem first builds the environment's locale through the standard library, which refuses one that
        // is not installed. Paths here are bytes and never converted, so the module can start without it.
    }

    Paths::Initialize(appName);
    Logger::Initialize(Paths::InAppDataDir(appName + ".log"), verbose, console);
}

}  // namespace BrennickUtil
