#include "VelmoraNodeAddon/ImporterContext.h"

#include <mutex>

namespace Velmora::Addon {

void ImporterContext::RunUnlessClosing(const std::function<void()>& work) {
    const std::shared_lock lock(working);
    if (!closing) work();
}

void ImporterContext::Close() {
    closing = true;
    const std::lock_guard lock(working);
    session.reset();
}

}  // namespace Velmora::Addon
