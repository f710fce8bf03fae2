#include "VelmoraNodeAddon/ImporterContext.h"

#include <mutex>

#include "apputil/ImageDecoder.h"

namespace Velmora::Addon {

void ImporterContext::RunUnlessClosing(const std::function<void()>& work) {
    const std::shared_lock lock(working);
    if (!closing) work();
}

void ImporterContext::Close() {
    closing = true;
    // A decode may take minutes; those that run fail at once, so that the requests waiting on them end.
    BrennickUtil::ImageDecoder::Stop();
    const std::lock_guard lock(working);
    session.reset();
}

}  // namespace Velmora::Addon
