#pragma once

#include <initializer_list>
#include <string>

#include "VelmoraCore/session/Session.h"
#include "VelmoraNodeAddon/JsValues.h"

namespace Velmora::Addon {

/// The object that a call answers with: {success, errors}, then the call's own keys.
class ApiResult {
public:
    /// A result without errors.
    static ApiResult Init(bool success, std::initializer_list<Property> keys = {});

    /// A result that takes over what the session has queued. The values of `keys` are made before that, so a failure
    /// to make one loses no error.
    static ApiResult Init(bool success, Session& session, std::initializer_list<Property> keys = {});

    /// Empties `queue` into "errors": its errors, then its warnings.
    ApiResult& Drain(ErrorQueue& queue);

    /// Drains the current session's queue, unless a request is filling it for a result of its own.
    ApiResult& DrainIdleSession();

    ApiResult& AddError(ErrorCode code, std::string details = {});

    JsObject Get() const { return object; }

private:
    ApiResult() = default;

    JsArray errors = Nan::New<v8::Array>();
    JsObject object;
};

}  // namespace Velmora::Addon
