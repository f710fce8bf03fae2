#include "VelmoraNodeAddon/StartUp.h"

#include <nan.h>

#include "VelmoraNodeAddon/ImporterContext.h"
#include "apputil/App.h"
#include "apputil/Logger.h"
#include "apputil/UserInfo.h"

namespace Velmora::Addon {

using BrennickUtil::Logger;

void StartUp() {
    BrennickUtil::App::Initialize("Velmora", version, /*verbose=*/false, /*console=*/false);
    Logger::Get()->info("------------------------------------");
    Logger::Get()->info("Initializing the Velmora API...");
    Logger::Get()->info("Version: {}", version);
    Logger::Get()->info("System description:\n{}", BrennickUtil::UserInfo::GetSystemDescription());

    IMPORTER_CONTEXT = new ImporterContext;

    // Unlike a cleanup hook this also runs for process.exit(), and unlike std::atexit before any static is destroyed.
    node::AtExit(
        node::GetCurrentEnvironment(Nan::GetCurrentContext()), [](void*) { IMPORTER_CONTEXT->Close(); }, nullptr);
}

}  // namespace Velmora::Addon
