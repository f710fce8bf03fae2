/*
 * Resolves paths below two base folders, the per-user data folder and the folder of this module,
 * and keeps each base in a file-level variable. An empty variable means not found yet, so a failed
 * lookup is tried again at the next call. Initialize must come before the first InAppDataDir; a
 * name set after a successful one no longer changes the result.
 */
#include "apputil/Paths.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include <boost/filesystem/operations.hpp>
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include "apputil/Files.h"
#include "apputil/Logger.h"

namespace fs = boost::filesystem;

namespace BrennickUtil {
namespace {

fs::path _appName;
fs::path _cachedAppDataDir;
fs::path _cachedCoreDir;
std::mutex _coreDirMutex;

// Its address lies inside the module file, so the dynamic linker can name that file.
void dummyFunction() {}

// Unset and set to nothing both give an empty path, so callers need only one test.
fs::path FromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

fs::path HomeDir() {
    if (fs::path home = FromEnvironment("HOME"); !home.empty()) return home;
    if (const passwd* user = getpwuid(getuid())) return user->pw_dir;
    throw std::runtime_error("cannot find the home folder");
}

fs::path UserDataDir() {
#ifdef __APPLE__
    return HomeDir() / "Library" / "Application Support";
#else
    const fs::path dataHome = FromEnvironment("XDG_DATA_HOME");
    return dataHome.empty() ? HomeDir() / ".local" / "share" : dataHome;
#endif
}

}  // namespace

void Paths::Initialize(const fs::path& appName) {
    _appName = appName;
}

fs::path Paths::InAppDataDir(const fs::path& p) {
    if (_cachedAppDataDir.empty()) {
        if (_appName.empty()) {
            Logger::Get()->error("Cannot get AppData dir, the Paths module is not initialized");
            throw std::runtime_error("the Paths module is not initialized");
        }
        // A relative data folder is resolved against the working folder of this first call, and
        // later changes of that folder do not move it.
        _cachedAppDataDir = PlainPath(fs::absolute(UserDataDir()) / _appName);
    }
    return _cachedAppDataDir / p;
}

fs::path Paths::InCoreDir(const fs::path& p) {
    const std::lock_guard lock(_coreDirMutex);
    if (_cachedCoreDir.empty()) {
        Dl_info module;
        if (!dladdr(reinterpret_cast<void*>(&dummyFunction), &module)) {
            const char* reason = dlerror();
            // dladdr need not leave a message for dlerror, so the reason may be null.
            Logger::Get()->error("Cannot get core path, dladdr failed [{}]", reason ? reason : "");
            return {};
        }
        _cachedCoreDir = fs::absolute(module.dli_fname).parent_path();
    }
    return _cachedCoreDir / p;
}

}  // namespace BrennickUtil
