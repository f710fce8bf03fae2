#pragma once

#include "VelmoraCore/settings/Modifiers.h"
#include "VelmoraCore/settings/Options.h"
#include "VelmoraNodeAddon/JsValues.h"

// Options and modifiers cross as JSON text, so the API, the options file and the presets always agree.
namespace Velmora::Addon {

// A key that is missing, or of a kind that cannot be read, is skipped. A number out of its range, and automations
// that cannot be read, throw a `Refusal` that names them.

/// A key that is skipped gives its default.
Options OptionsFromJSObject(JsObject object);
JsValue OptionsToJSObject(const Options& options);

/// A key that is skipped stays unset. The automation set is a new one.
Modifiers ModifiersFromJSObject(JsObject object);
JsValue ModifiersToJSObject(const Modifiers& modifiers);

}  // namespace Velmora::Addon
