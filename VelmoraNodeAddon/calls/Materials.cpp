/*
 * Reads and edits the materials of the loaded import and the automation rules that apply to them.
 * An edit refuses while busy, converts its arguments, and only then fetches the session or import.
 * That order matters because converting a JavaScript value may run script, which could call the
 * addon again and change what a reference fetched earlier points to.
 */
#include "VelmoraNodeAddon/converters/Materials.h"

#include <nlohmann/json.hpp>

#include "VelmoraCore/automations/AutomationSet.h"
#include "VelmoraNodeAddon/ApiResult.h"
#include "VelmoraNodeAddon/CallFrame.h"
#include "VelmoraNodeAddon/Calls.h"

namespace Velmora::Addon {
namespace {

xg::Guid ValidGuid(const std::string& text) {
    // Text that does not parse makes an invalid GUID here and not an exception, hence the check.
    const xg::Guid guid(text);
    if (!guid.isValid()) throw Refusal("[API] invalid guid");
    return guid;
}

JsValue AnswerWithMaterials(Import& import) {
    // The list is read after the edit, so the caller gets the materials as they now stand.
    return ApiResult::Init(true, import.session, {{"materials", MaterialsToJSArray(import.GetMaterials())}}).Get();
}

}  // namespace

JsValue GetMaterials(const Arguments&) {
    return AnswerWithMaterials(IdleImport());
}

JsValue SetMaterials(const Arguments& arguments) {
    RefuseWhileBusy(busyForEdits);
    // The whole list is converted before the import is touched, so one bad element leaves the
    // current materials in place.
    const std::vector<Material> materials = MaterialsFromJSObjects(arguments.Array(0));
    Import& import = IdleImport();
    import.SetMaterials(materials);
    return ApiResult::Init(true, import.session).Get();
}

JsValue ResetMaterial(const Arguments& arguments) {
    RefuseWhileBusy(busyForEdits);
    const xg::Guid guid = ValidGuid(arguments.String(0));
    Import& import = IdleImport();
    import.ResetMaterial(guid);
    return AnswerWithMaterials(import);
}

JsValue SetMaterialAutomations(const Arguments& arguments) {
    RefuseWhileBusy(busyForEdits);
    const nlohmann::json rules = nlohmann::json::parse(ToJsonText(arguments.Object(0)));
    Session& session = IdleSession();
    // The const covers only the record: its automations sit behind a pointer and can still be
    // changed below. The other modifiers go back as the session gave them.
    const Modifiers modifiers = session.GetModifiers();
    try {
        // Read whole or not at all, so a refusal leaves the rules in force as they were.
        modifiers.automations->FromJson(rules);
    } catch (const std::exception& fault) {
        throw Refusal(std::string("[API] invalid automations: ") + fault.what());
    }
    session.SetModifiers(modifiers);
    return ApiResult::Init(true, session).Get();
}

JsValue ExcludeMaterialFromAutomations(const Arguments& arguments) {
    RefuseWhileBusy(busyForEdits);
    const bool excluded = arguments.Boolean(1);
    const xg::Guid guid = ValidGuid(arguments.String(0));
    Import& import = IdleImport();
    import.ExcludeMaterialFromAutomations(guid, excluded);
    return AnswerWithMaterials(import);
}

}  // namespace Velmora::Addon
