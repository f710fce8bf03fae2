#pragma once

#include <utility>

#include "apputil/Logger.h"

namespace Velmora::Addon {

/// For where nobody is left to catch a failed write: in a handler, in a finalizer, around a callback.
template <typename... Args>
void LogQuietly(spdlog::level::level_enum level, spdlog::format_string_t<Args...> format, Args&&... args) noexcept {
    try {
        BrennickUtil::Logger::Get()->log(level, format, std::forward<Args>(args)...);
    } catch (...) {
        // Losing the line is all that can be done about it.
    }
}

}  // namespace Velmora::Addon
