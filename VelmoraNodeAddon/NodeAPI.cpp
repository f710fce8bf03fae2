/*
 * Entry point of the addon. When Node loads the module, Initialize runs StartUp for the log and
 * the shared context, then puts the functions of the table on the exports. An exception from
 * either step reaches the script that loads the module as a JavaScript error.
 */
#include "VelmoraNodeAddon/CallFrame.h"
#include "VelmoraNodeAddon/Calls.h"
#include "VelmoraNodeAddon/StartUp.h"

namespace Velmora::Addon {
namespace {

// A new export needs a declaration in Calls.h and a row here.
constexpr ExportedFunction exportedFunctions[] = {
    {"GetVersionNumber", GetVersionNumber},
    {"GetAppDataPath", GetAppDataPath},
    {"SetupAppData", SetupAppData},
    {"ClearAppData", ClearAppData},
    {.name = "Log", .body = Log, .announced = false},
    {"GetOptions", GetOptions},
    {"SetOptions", SetOptions},
    {"LoadPreset", LoadPreset},
    {"SavePreset", SavePreset},
    {"GetModifiers", GetModifiers},
    {"SetModifiers", SetModifiers},
    {"GetMaterials", GetMaterials},
    {"SetMaterials", SetMaterials},
    {"ResetMaterial", ResetMaterial},
    {"SetMaterialAutomations", SetMaterialAutomations},
    {"ExcludeMaterialFromAutomations", ExcludeMaterialFromAutomations},
    {"LoadModel", LoadModel},
    {"SimplifyModel", SimplifyModel},
    {"ExportToSkp", ExportToSkp},
    {"BatchExport", BatchExport},
    {"CLIExport", CLIExport},
    {"ConvertImage", ConvertImage},
};

void Initialize(v8::Local<v8::Object> exports, v8::Local<v8::Value> /*module*/, void* /*data*/) {
    try {
        // This goes first because the bodies rely on the logger and IMPORTER_CONTEXT, which is
        // null until now.
        StartUp();
        for (const ExportedFunction& function : exportedFunctions) Register(exports, function);
    } catch (const std::exception& error) {
        // A C++ exception must not unwind into Node's own frames.
        Nan::ThrowError(error.what());
    }
}

}  // namespace

NODE_MODULE(Velmora, Initialize)

}  // namespace Velmora::Addon
