#pragma once

#include "VelmoraCore/settings/Modifiers.h"
#include "VelmoraCore/settings/Options.h"
#include "VelmoraNodeAddon/JsValues.h"

// Options and modifiers cross as JSON text, so the API, the options file and the presets always agree.
namespace Velmora::Addon {

/// A key that is missing or unreadable gives its default.
Options OptionsFromJSObject(JsObject object);
JsValue OptionsToJSObject(const Options& options);

/// A key that is missing or unreadable stays unset. The automation set is a new one.
Modifiers ModifiersFromJSObject(JsObject object);
JsValue ModifiersToJSObject(const Modifiers& modifiers);

}  // namespace Velmora::Addon
