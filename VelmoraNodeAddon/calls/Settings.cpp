/*
 * Reads and replaces the options and modifiers of the session, and loads and saves modifiers as
 * presets. The setters and SavePreset turn their objects into complete records before they fetch
 * the session, so a refused value changes nothing and script run by the conversion cannot disturb
 * a session already in hand.
 */
#include "VelmoraNodeAddon/converters/Settings.h"

#include "VelmoraNodeAddon/ApiResult.h"
#include "VelmoraNodeAddon/CallFrame.h"
#include "VelmoraNodeAddon/Calls.h"
#include "apputil/Paths.h"

namespace Velmora::Addon {
namespace {

JsValue AnswerWithModifiers(Session& session) {
    return ApiResult::Init(true, session, {{"modifiers", ModifiersToJSObject(session.GetModifiers())}}).Get();
}

}  // namespace

JsValue GetOptions(const Arguments&) {
    Session& session = IdleSession();
    return ApiResult::Init(true, session, {{"options", OptionsToJSObject(session.options)}}).Get();
}

JsValue SetOptions(const Arguments& arguments) {
    const Options options = OptionsFromJSObject(arguments.Object(0));
    Session& session = IdleSession();
    session.SetOptions(options);
    // The options are in force even when they cannot be saved, which shows among the errors.
    session.SaveOptions(BrennickUtil::Paths::InAppDataDir("options.json"));
    return ApiResult::Init(true, session).Get();
}

JsValue LoadPreset(const Arguments& arguments) {
    Session& session = IdleSession();
    // A failed load answers without modifiers; a successful one sends them back, since the caller
    // knows only the path.
    if (!session.LoadPreset(arguments.Path(0))) return ApiResult::Init(false, session).Get();
    return AnswerWithModifiers(session);
}

JsValue SavePreset(const Arguments& arguments) {
    RefuseWhileBusy();
    // Both arguments are read before the session changes, so a bad path does not leave new
    // modifiers behind.
    const boost::filesystem::path path = arguments.Path(1);
    const Modifiers modifiers = ModifiersFromJSObject(arguments.Object(0));
    Session& session = IdleSession();
    // The modifiers come into force before the file is written, and nothing here puts the old ones
    // back if SavePreset returns false.
    session.SetModifiers(modifiers);
    return ApiResult::Init(session.SavePreset(path), session).Get();
}

JsValue GetModifiers(const Arguments&) {
    return AnswerWithModifiers(IdleSession());
}

JsValue SetModifiers(const Arguments& arguments) {
    RefuseWhileBusy(busyForEdits);
    const Modifiers modifiers = ModifiersFromJSObject(arguments.Object(0));
    Session& session = IdleSession();
    session.SetModifiers(modifiers);
    return ApiResult::Init(true, session).Get();
}

}  // namespace Velmora::Addon
