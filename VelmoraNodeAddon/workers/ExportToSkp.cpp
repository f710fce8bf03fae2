/*
 * Exports the currently selected model to one file on a pool thread. The call reads its arguments
 * and queues the worker, whose outcome reaches the callback as a flag, with the path added on
 * success.
 */
#include "VelmoraNodeAddon/CallFrame.h"
#include "VelmoraNodeAddon/Calls.h"
#include "VelmoraNodeAddon/ImporterContext.h"
#include "VelmoraNodeAddon/workers/ImporterWorker.h"

namespace fs = boost::filesystem;

namespace Velmora::Addon {
namespace {

class ExportToSkpWorker final : public ImporterWorker {
public:
    ExportToSkpWorker(fs::path path, bool singleMaterial, bool theaModPath, v8::Local<v8::Function> callback)
        : ImporterWorker(callback, "ExportToSkp"),
          path(std::move(path)),
          singleMaterial(singleMaterial),
          theaModPath(theaModPath) {}

private:
    void Work() override {
        Import* import = IMPORTER_CONTEXT->GetSelectedImport();
        // With nothing loaded the request still ends normally: the error waits in the session's
        // queue and `success` keeps its initial false, so `OnSuccess` reports the failure.
        if (!import) return IMPORTER_CONTEXT->GetSession().errors.PushError({ErrorCode::ExportUnexpected, {}});
        success = import->ExportToSkp(path, singleMaterial, theaModPath);
    }

    ApiResult OnSuccess() override {
        Session& session = IMPORTER_CONTEXT->GetSession();
        if (!success) return ApiResult::Init(false, session);
        return ApiResult::Init(true, session, {{"path", NewString(path.string())}});
    }

    fs::path path;
    bool singleMaterial;
    bool theaModPath;
    bool success = false;
};

}  // namespace

JsValue ExportToSkp(const Arguments& arguments) {
    RefuseWhileBusy();
    try {
        // The arguments are read before the worker exists, so a bad one queues nothing and the
        // callback is not called.
        return ImporterWorker::Start(std::make_unique<ExportToSkpWorker>(arguments.Path(0), arguments.Boolean(2),
                                                                         arguments.Boolean(3), arguments.Function(4)));
    } catch (const InvalidArguments&) {
        // Hosts expect this one call to throw.
        throw ScriptError("invalid arguments");
    }
}

}  // namespace Velmora::Addon
