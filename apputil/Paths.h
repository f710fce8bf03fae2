#pragma once

#include <boost/filesystem/path.hpp>

namespace BrennickUtil {

/// The two folders that the application works in. Each is looked up once.
class Paths {
public:
    Paths() = delete;

    static void Initialize(const boost::filesystem::path& appName);

    /// `p` in the application's per-user data folder, which is not created here. Throws before `Initialize`.
    static boost::filesystem::path InAppDataDir(const boost::filesystem::path& p);

    /// `p` in the folder of the module file, or an empty path when that file cannot be located.
    static boost::filesystem::path InCoreDir(const boost::filesystem::path& p);
};

}  // namespace BrennickUtil
