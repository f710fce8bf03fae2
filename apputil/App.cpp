#include "apputil/App.h"

#include <locale>

#include <boost/locale/generator.hpp>

#include "apputil/Logger.h"
#include "apputil/Paths.h"

namespace BrennickUtil {

void App::Initialize(const std::string& appName, const std::string& /*version*/, bool verbose, bool console) {
    std::locale::global(boost::locale::generator().generate(""));
    boost::filesystem::path::imbue(std::locale());

    Paths::Initialize(appName);
    Logger::Initialize(Paths::InAppDataDir(appName + ".log"), verbose, console);
}

}  // namespace BrennickUtil
