#pragma once

#include <stdexcept>

#include "VelmoraCore/session/Session.h"
#include "VelmoraNodeAddon/Arguments.h"

// What all exported functions share: the line in the log, the refusals, and the answer to an unexpected exception.
namespace Velmora::Addon {

struct ExportedFunction {
    const char* name;
    JsValue (*body)(const Arguments&);  ///< May throw anything.
    bool announced = true;              ///< Whether each call logs the name.
};

/// `function` must outlive `exports`.
void Register(JsObject exports, const ExportedFunction& function);

/// Ends a call with a thrown JavaScript `Error` in place of an answer.
struct ScriptError : std::runtime_error {
    using runtime_error::runtime_error;
};

// Hosts tell a refusal by its text, so the two spellings stay.
inline constexpr char busyForRequests[] = "[API] The importer is busy";
inline constexpr char busyForEdits[] = "[API] the importer is busy";

void RefuseWhileBusy(const char* refusal = busyForRequests);

/// The JavaScript thread's way to the session: it refuses while a worker has it. Ask only once the arguments are
/// converted, since their getters can start a request.
Session& IdleSession();

/// The same for the selected import. Throws when no model is loaded.
Import& IdleImport();

}  // namespace Velmora::Addon
