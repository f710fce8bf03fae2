/*
 * Declares the C++ body behind each function the addon exports. They share one signature, taking
 * the call's arguments and returning the JavaScript result, which lets the table in NodeAPI.cpp
 * pair each with its name. The bodies that work on the session or its import share the one in
 * IMPORTER_CONTEXT, so a setting made by one call is what later calls find.
 */
#pragma once

#include "VelmoraNodeAddon/Arguments.h"

// The bodies of the exported functions, which index.d.ts describes.
namespace Velmora::Addon {

JsValue GetVersionNumber(const Arguments& arguments);
JsValue GetAppDataPath(const Arguments& arguments);
JsValue SetupAppData(const Arguments& arguments);
JsValue ClearAppData(const Arguments& arguments);
JsValue Log(const Arguments& arguments);

// The setters build a fresh record from the object passed, so nothing is merged with the settings
// in force.
JsValue GetOptions(const Arguments& arguments);
JsValue SetOptions(const Arguments& arguments);
JsValue LoadPreset(const Arguments& arguments);
JsValue SavePreset(const Arguments& arguments);
JsValue GetModifiers(const Arguments& arguments);
JsValue SetModifiers(const Arguments& arguments);

JsValue GetMaterials(const Arguments& arguments);
JsValue SetMaterials(const Arguments& arguments);
JsValue ResetMaterial(const Arguments& arguments);
JsValue SetMaterialAutomations(const Arguments& arguments);
JsValue ExcludeMaterialFromAutomations(const Arguments& arguments);

JsValue LoadModel(const Arguments& arguments);
JsValue SimplifyModel(const Arguments& arguments);
JsValue ExportToSkp(const Arguments& arguments);
JsValue BatchExport(const Arguments& arguments);
JsValue CLIExport(const Arguments& arguments);
JsValue ConvertImage(const Arguments& arguments);

}  // namespace Velmora::Addon
