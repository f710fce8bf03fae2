#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>

#include "VelmoraCore/session/Session.h"

namespace Velmora::Addon {

/// The current session and who may use it: the worker of a request while the busy flag is raised, otherwise the
/// JavaScript thread.
class ImporterContext {
public:
    Session& GetSession() { return *session; }

    /// Null while no model is loaded.
    Import* GetSelectedImport() { return session->GetImport(selectedImport); }

    /// Replaces the session. The new one comes first, which keeps the SketchUp API started.
    void Reset() { session = std::make_unique<Session>(); }

    bool isBusy() const { return busy; }
    void setBusy(bool value) { busy = value; }

    /// Does the work of a pool thread, unless the host is exiting. `Close` waits for it.
    void RunUnlessClosing(const std::function<void()>& work);

    /// Tells long work to stop early.
    bool IsClosing() const { return closing; }

    /// Waits for running work and ends the session, so that no thread or temporary file outlives the host.
    void Close();

private:
    static constexpr size_t selectedImport = 0;

    std::unique_ptr<Session> session = std::make_unique<Session>();
    std::atomic<bool> busy = false;
    std::atomic<bool> closing = false;
    std::shared_mutex working;
};

/// Never destroyed: queued workers still ask it whether to run while the host exits.
inline ImporterContext* IMPORTER_CONTEXT = nullptr;

}  // namespace Velmora::Addon
