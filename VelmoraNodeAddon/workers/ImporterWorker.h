#pragma once

#include <memory>

#include "VelmoraNodeAddon/ApiResult.h"

namespace Velmora::Addon {

/// A request that works on a pool thread, then calls its callback with one result, once, whatever goes wrong.
class ImporterWorker : public Nan::AsyncWorker {
public:
    /// Queues the worker and gives the call's immediate result.
    static JsValue Start(std::unique_ptr<ImporterWorker> worker);

protected:
    enum class SessionUse {
        Exclusive,  ///< The busy flag is raised from `Start` until just before the callback.
        None,       ///< Runs beside any other request, and must keep off the session.
    };

    ImporterWorker(v8::Local<v8::Function> callback, const char* name, SessionUse sessionUse = SessionUse::Exclusive);

    /// On a pool thread, where no JavaScript value may be touched. May throw.
    virtual void Work() = 0;

    /// The final result, once `Work` has returned. May throw.
    virtual ApiResult OnSuccess() = 0;

    /// The final result when either of those threw.
    virtual ApiResult OnFailure();

private:
    void Execute() final;
    void HandleOKCallback() final;
    void HandleErrorCallback() final;

    /// Empty when `build` throws.
    JsValue TryToBuild(ApiResult (ImporterWorker::*build)());
    JsValue BuildFailure();
    void CallBack(JsValue result);

    const char* name;
    SessionUse sessionUse;
};

}  // namespace Velmora::Addon
