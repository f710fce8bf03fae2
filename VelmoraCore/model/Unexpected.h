#pragma once

#include <exception>

#include "VelmoraCore/settings/Error.h"
#include "apputil/Logger.h"

namespace Velmora {

/// Reports the exception that ended an operation: its text goes to the log, and only `code` to the user.
inline void ReportUnexpected(ErrorQueue& errors, ErrorCode code, const std::exception& exception) {
    // Queued first, because a log that cannot be written may be what failed.
    errors.PushError({code});
    BrennickUtil::Logger::Get()->error("Unexpected error: {}", exception.what());
}

}  // namespace Velmora
