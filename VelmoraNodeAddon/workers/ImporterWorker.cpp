#include "VelmoraNodeAddon/workers/ImporterWorker.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "VelmoraNodeAddon/CallFrame.h"
#include "VelmoraNodeAddon/ImporterContext.h"
#include "VelmoraNodeAddon/QuietLog.h"

namespace Velmora::Addon {
namespace {

/// Whether `step` ran to its end. What it threw only goes to the log.
bool Attempt(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        LogQuietly(spdlog::level::err, "Unexpected error: {}", error.what());
    } catch (...) {
        LogQuietly(spdlog::level::err, "Unexpected error: unknown exception");
    }
    return false;
}

}  // namespace

ImporterWorker::ImporterWorker(v8::Local<v8::Function> callback, const char* name, SessionUse sessionUse)
    : AsyncWorker(new Nan::Callback(callback), "Velmora"), name(name), sessionUse(sessionUse) {}

JsValue ImporterWorker::Start(std::unique_ptr<ImporterWorker> worker) {
    const bool exclusive = worker->sessionUse == SessionUse::Exclusive;
    // Converting the arguments and making the worker can both run scripts, which may have started another request.
    if (exclusive) RefuseWhileBusy();

    const JsValue accepted = ApiResult::Init(true).DrainIdleSession().Get();
    if (exclusive) IMPORTER_CONTEXT->setBusy(true);
    Nan::AsyncQueueWorker(worker.release());
    return accepted;
}

ApiResult ImporterWorker::OnFailure() {
    return ApiResult::Init(false, IMPORTER_CONTEXT->GetSession());
}

void ImporterWorker::Execute() {
    LogQuietly(spdlog::level::info, "Worker \"{}\" starts", name);
    if (!Attempt([this] { IMPORTER_CONTEXT->RunUnlessClosing([this] { Work(); }); })) SetErrorMessage("failed");
#ifdef __GLIBC__
    // A heavy model leaves its freed blocks in the arenas of the pool's and TBB's threads, where they would pile up
    // from one request to the next.
    malloc_trim(0);
#endif
    LogQuietly(spdlog::level::info, "Worker \"{}\" ends", name);
}

void ImporterWorker::HandleOKCallback() {
    LogQuietly(spdlog::level::info, "Worker \"{}\" finished with OK status", name);
    const JsValue result = TryToBuild(&ImporterWorker::OnSuccess);
    CallBack(result.IsEmpty() ? BuildFailure() : result);
}

void ImporterWorker::HandleErrorCallback() {
    LogQuietly(spdlog::level::info, "Worker \"{}\" finished with Error status", name);
    CallBack(BuildFailure());
}

JsValue ImporterWorker::TryToBuild(ApiResult (ImporterWorker::*build)()) {
    const Nan::TryCatch thrownByHost;
    JsValue result;
    Attempt([&] { result = (this->*build)().Get(); });
    return result;
}

JsValue ImporterWorker::BuildFailure() {
    LogQuietly(spdlog::level::critical, "Unexpected error");
    const JsValue result = TryToBuild(&ImporterWorker::OnFailure);
    return result.IsEmpty() ? JsValue(Nan::Undefined()) : result;
}

void ImporterWorker::CallBack(JsValue result) {
    if (sessionUse == SessionUse::Exclusive) IMPORTER_CONTEXT->setBusy(false);
    callback->Call(1, &result, async_resource);
}

}  // namespace Velmora::Addon
