/*
 * Answers the calls about the application itself: its version, its data directory and log lines
 * sent by the user interface. These bodies do not ask for the session.
 */
#include "VelmoraNodeAddon/AppData.h"
#include "VelmoraNodeAddon/Calls.h"
#include "VelmoraNodeAddon/StartUp.h"
#include "apputil/Logger.h"
#include "apputil/Paths.h"

namespace Velmora::Addon {

JsValue GetVersionNumber(const Arguments&) {
    return NewString(version);
}

JsValue GetAppDataPath(const Arguments&) {
    return NewString(BrennickUtil::Paths::InAppDataDir({}).string());
}

JsValue SetupAppData(const Arguments&) {
    Utils::SetupAppData();
    return Nan::Undefined();
}

JsValue ClearAppData(const Arguments&) {
    Utils::ClearAppData();
    return Nan::Undefined();
}

JsValue Log(const Arguments& arguments) {
    // The text is an argument and not the format, so braces in it are logged as they stand.
    BrennickUtil::Logger::Get()->info("[UI] {}", arguments.String(0));
    return Nan::Undefined();
}

}  // namespace Velmora::Addon
