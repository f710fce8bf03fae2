#include "VelmoraNodeAddon/ApiResult.h"

#include "VelmoraNodeAddon/ImporterContext.h"

namespace Velmora::Addon {
namespace {

JsObject SessionErrorToJS(bool isError, const Error& error) {
    const JsObject object = NewObject(
        {{"type", NewString(isError ? "error" : "warning")}, {"code", Nan::New(static_cast<int32_t>(error.code))}});
    if (!error.details.empty()) SetProperty(object, "details", NewString(error.details));
    return object;
}

}  // namespace

ApiResult ApiResult::Init(bool success, std::initializer_list<Property> keys) {
    ApiResult result;
    result.object = NewObject({{"success", NewBoolean(success)}, {"errors", result.errors}});
    for (const auto& [key, value] : keys) SetProperty(result.object, key, value);
    return result;
}

ApiResult ApiResult::Init(bool success, Session& session, std::initializer_list<Property> keys) {
    return Init(success, keys).Drain(session.errors);
}

ApiResult& ApiResult::Drain(ErrorQueue& queue) {
    while (!queue.IsEmpty(queue.errors)) Append(errors, SessionErrorToJS(true, queue.Pop(queue.errors)));
    while (!queue.IsEmpty(queue.warnings)) Append(errors, SessionErrorToJS(false, queue.Pop(queue.warnings)));
    return *this;
}

ApiResult& ApiResult::DrainIdleSession() {
    return IMPORTER_CONTEXT->isBusy() ? *this : Drain(IMPORTER_CONTEXT->GetSession().errors);
}

ApiResult& ApiResult::AddError(ErrorCode code, std::string details) {
    Append(errors, SessionErrorToJS(true, {code, std::move(details)}));
    return *this;
}

}  // namespace Velmora::Addon
