#include "VelmoraNodeAddon/CallFrame.h"

#include "VelmoraNodeAddon/ApiResult.h"
#include "VelmoraNodeAddon/ImporterContext.h"
#include "VelmoraNodeAddon/QuietLog.h"

namespace Velmora::Addon {
namespace {

JsValue AnswerUnexpected(const char* what) {
    LogQuietly(spdlog::level::critical, "Unexpected error: {}", what);
    return ApiResult::Init(false).DrainIdleSession().AddError(ErrorCode::ApiError).Get();
}

JsValue Answer(const ExportedFunction& function, const Arguments& arguments) {
    const Nan::TryCatch thrownByArguments;
    try {
        return function.body(arguments);
    } catch (const ScriptError&) {
        throw;
    } catch (const Refusal& refusal) {
        return ApiResult::Init(false).AddError(ErrorCode::ApiError, refusal.what()).Get();
    } catch (const std::exception& error) {
        return AnswerUnexpected(error.what());
    } catch (...) {
        return AnswerUnexpected("unknown exception");
    }
}

void Enter(const Nan::FunctionCallbackInfo<v8::Value>& info) {
    const auto& function = *static_cast<const ExportedFunction*>(info.Data().As<v8::External>()->Value());
    if (function.announced) LogQuietly(spdlog::level::info, "[API] {}", function.name);
    try {
        info.GetReturnValue().Set(Answer(function, Arguments(info)));
    } catch (const ScriptError& error) {
        Nan::ThrowError(error.what());
    } catch (...) {
        // Not even a failure could be answered: the host is out of memory or is ending the script.
    }
}

}  // namespace

void Register(JsObject exports, const ExportedFunction& function) {
    const auto data = Nan::New<v8::External>(const_cast<ExportedFunction*>(&function));
    const auto callable = Checked(Nan::GetFunction(Nan::New<v8::FunctionTemplate>(Enter, data)));
    callable->SetName(NewString(function.name));
    SetProperty(exports, function.name, callable);
}

void RefuseWhileBusy(const char* refusal) {
    if (IMPORTER_CONTEXT->isBusy()) throw Refusal(refusal);
}

Session& IdleSession() {
    RefuseWhileBusy();
    return IMPORTER_CONTEXT->GetSession();
}

Import& IdleImport() {
    RefuseWhileBusy();
    if (Import* import = IMPORTER_CONTEXT->GetSelectedImport()) return *import;
    throw std::runtime_error("no model loaded");
}

}  // namespace Velmora::Addon
