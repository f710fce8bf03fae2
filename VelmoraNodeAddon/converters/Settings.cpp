#include "VelmoraNodeAddon/converters/Settings.h"

#include <nlohmann/json.hpp>

namespace Velmora::Addon {
namespace {

template <typename Record>
Record FromJSObject(JsObject object) {
    Record record;
    record.FromJson(nlohmann::json::parse(ToJsonText(object)));
    return record;
}

}  // namespace

Options OptionsFromJSObject(JsObject object) {
    return FromJSObject<Options>(object);
}

JsValue OptionsToJSObject(const Options& options) {
    return FromJsonText(options.ToJson().dump());
}

Modifiers ModifiersFromJSObject(JsObject object) {
    return FromJSObject<Modifiers>(object);
}

JsValue ModifiersToJSObject(const Modifiers& modifiers) {
    return FromJsonText(modifiers.ToJson().dump());
}

}  // namespace Velmora::Addon
