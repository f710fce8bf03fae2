/*
 * Carries options and modifiers between JavaScript and C++ as JSON text, so the keys are defined
 * by the ToJson and FromJson of the records and not repeated here.
 */
#include "VelmoraNodeAddon/converters/Settings.h"

#include <nlohmann/json.hpp>

#include "VelmoraCore/settings/Ranges.h"
#include "VelmoraCore/settings/ReadError.h"
#include "VelmoraNodeAddon/Arguments.h"

namespace Velmora::Addon {
namespace {

Refusal Invalid(const std::string& what, const std::exception& reason) {
    return Refusal("[API] invalid " + what + ": " + reason.what());
}

template <typename Record>
Record FromJSObject(JsObject object, const std::string& what) {
    // A new record takes the values, so one left half filled by an exception never reaches the
    // session.
    Record record;
    // This stays outside the try block: a failure to make or parse the text is no fault in a
    // setting and goes up unchanged.
    const nlohmann::json json = nlohmann::json::parse(ToJsonText(object));
    try {
        record.FromJson(json);
    } catch (const InvalidValue& invalid) {
        throw Invalid(what, invalid);
    } catch (const ReadError& error) {
        throw Invalid(what, error);
    }
    return record;
}

}  // namespace

Options OptionsFromJSObject(JsObject object) {
    return FromJSObject<Options>(object, "options");
}

JsValue OptionsToJSObject(const Options& options) {
    // The dump throws on text that is not valid UTF-8.
    return FromJsonText(options.ToJson().dump());
}

Modifiers ModifiersFromJSObject(JsObject object) {
    return FromJSObject<Modifiers>(object, "modifiers");
}

JsValue ModifiersToJSObject(const Modifiers& modifiers) {
    return FromJsonText(modifiers.ToJson().dump());
}

}  // namespace Velmora::Addon
