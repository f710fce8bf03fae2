#pragma once

#include <memory>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/session/Import.h"
#include "VelmoraCore/settings/Error.h"
#include "VelmoraCore/settings/Modifiers.h"
#include "VelmoraCore/settings/Options.h"

namespace Velmora {

/// The settings and the loaded files of a conversion. One thread uses it at a time; only `errors` locks itself.
/// The operations that give false put their reason in `errors`.
class Session {
public:
    /// Starts the SketchUp API, reads "options.json", and looks for ply2vrmesh unless the options name it.
    Session();
    ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// A changed `ply2vrmeshPath` that is no usable tool is queued as an error and still taken. Saves nothing.
    void SetOptions(const Options& options);
    void SetModifiers(const Modifiers& modifiers);

    /// The values found in the first import's file, overridden by the session's. The next call overwrites the result.
    /// Throws without an import.
    const Modifiers& GetModifiers() const;

    // Loading changes only the fields that the file holds; a missing file gives false and queues nothing.
    // A save that fails leaves the old file whole.
    bool LoadOptions(const boost::filesystem::path& path);
    bool SaveOptions(const boost::filesystem::path& path);
    bool LoadPreset(const boost::filesystem::path& path);
    bool SavePreset(const boost::filesystem::path& path);

    bool IsExtensionSupported(const boost::filesystem::path& path) const;

    /// Appends an import of the file. `warmUp` starts preparing its simplification in the background.
    bool LoadFile(const boost::filesystem::path& path, bool warmUp);

    /// Null beyond the last import.
    Import* GetImport(size_t index) const;

    /// Destroys every import.
    void Clear();

    Options options;
    Modifiers modifiers = Modifiers::GetDefault();
    std::vector<std::unique_ptr<Import>> imports;
    ErrorQueue errors;

private:
    mutable Modifiers mergedModifiers;
};

}  // namespace Velmora
