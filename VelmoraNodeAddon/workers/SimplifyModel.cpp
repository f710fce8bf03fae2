/*
 * Makes simplified meshes of the selected model on a pool thread and returns them to the host as
 * an array. `Work` turns the meshes into raw buffers, and `OnSuccess` moves those into JavaScript
 * values afterwards. Like the other exclusive requests it is refused while one is running.
 */
#include "VelmoraNodeAddon/CallFrame.h"
#include "VelmoraNodeAddon/Calls.h"
#include "VelmoraNodeAddon/ImporterContext.h"
#include "VelmoraNodeAddon/QuietLog.h"
#include "VelmoraNodeAddon/converters/MeshBuffers.h"
#include "VelmoraNodeAddon/workers/ImporterWorker.h"

namespace Velmora::Addon {
namespace {

class SimplifyModelWorker final : public ImporterWorker {
public:
    SimplifyModelWorker(float level, bool preserveUvs, bool preserveNormals, v8::Local<v8::Function> callback)
        : ImporterWorker(callback, "SimplifyModel"),
          level(level),
          preserveUvs(preserveUvs),
          preserveNormals(preserveNormals) {}

private:
    void Work() override {
        Import* import = IMPORTER_CONTEXT->GetSelectedImport();
        // Returning here leaves `success` false, so the callback gets a failure along with the
        // queued error.
        if (!import) return IMPORTER_CONTEXT->GetSession().errors.PushError({ErrorCode::SimplifyUnexpected, {}});

        const auto meshes = import->GetSimplifiedMeshes(level, preserveUvs, preserveNormals);
        // A null result is a failure and must not reach `FillMeshBuffers`, which is handed the
        // dereferenced pointer.
        success = meshes != nullptr;
        if (success) meshBuffers = FillMeshBuffers(*meshes);
    }

    ApiResult OnSuccess() override {
        LogQuietly(spdlog::level::info, "result 2 = {}", success);
        Session& session = IMPORTER_CONTEXT->GetSession();
        if (!success) return ApiResult::Init(false, session);
        // Once moved, the buffers are spent; should building the result throw, `OnFailure` answers
        // without meshes.
        return ApiResult::Init(true, session, {{"meshes", MeshesToJSArray(std::move(meshBuffers))}});
    }

    float level;
    bool preserveUvs;
    bool preserveNormals;
    std::vector<RawMeshBuffers> meshBuffers;
    bool success = false;
};

}  // namespace

JsValue SimplifyModel(const Arguments& arguments) {
    RefuseWhileBusy();
    return ImporterWorker::Start(std::make_unique<SimplifyModelWorker>(arguments.Number(0), arguments.Boolean(1),
                                                                       arguments.Boolean(2), arguments.Function(3)));
}

}  // namespace Velmora::Addon
