#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/filesystem/path.hpp>

#include "apputil/AtomicFile.h"
#include "platform/fbx/MappedFile.h"
#include "platform/fbx/Node.h"

// The operations on whole FBX files. They do not throw: one that fails answers false and leaves its reason in the
// object's status.
namespace fbxsdk {

/// The one version that can be exported.
inline constexpr std::string_view FBX_2013_00_COMPATIBLE = "FBX201300";

/// Whether an import fills its scene. On unless set.
inline constexpr std::string_view IMP_FBX_MODEL = "Import|AdvOptGrp|FileFormat|Fbx|Model";

/// Whether an import writes the embedded media into the ".fbm" folder beside the file. Off unless set.
inline constexpr std::string_view IMP_FBX_EXTRACT_EMBEDDED_DATA = "Import|AdvOptGrp|FileFormat|Fbx|ExtractEmbeddedData";

class FbxIOSettings {
public:
    void SetBoolProp(std::string_view name, bool value) { values[std::string(name)] = value; }
    bool GetBoolProp(std::string_view name, bool fallback) const;

private:
    std::map<std::string, bool, std::less<>> values;
};

class FbxManager {
public:
    const FbxIOSettings& GetIOSettings() const { return settings; }
    void SetIOSettings(FbxIOSettings newSettings) { settings = std::move(newSettings); }

private:
    FbxIOSettings settings;
};

class FbxStatus {
public:
    const std::string& GetErrorString() const { return error; }

private:
    friend class FbxIOBase;
    std::string error;
};

class FbxScene {
private:
    friend class FbxImporter;
    friend class FbxExporter;

    std::shared_ptr<const Fbx::MappedFile> file;
    int version = 0;
    Fbx::Node document;
};

class FbxIOBase {
public:
    const FbxStatus& GetStatus() const { return status; }

protected:
    /// Runs a step and turns its exception into the status.
    template <typename Step>
    bool Attempt(Step step) {
        try {
            step();
            return true;
        } catch (const std::exception& exception) {
            status.error = exception.what();
            return false;
        }
    }

private:
    FbxStatus status;
};

class FbxImporter : public FbxIOBase {
public:
    /// Opens a binary or ASCII file and reads its header. The other calls need this one to have succeeded.
    bool Initialize(const boost::filesystem::path& path, const FbxIOSettings& settings);

    void GetFileVersion(int& major, int& minor, int& revision) const;

    /// Fails when the file is damaged, or when its media are asked for and one cannot be written.
    bool Import(FbxScene& scene);

private:
    boost::filesystem::path path;
    FbxIOSettings settings;
    std::shared_ptr<const Fbx::MappedFile> file;
    int version = 0;
};

class FbxExporter : public FbxIOBase {
public:
    /// Makes sure that the file can be written. It appears only when `Export`, which needs this call, succeeds.
    bool Initialize(const boost::filesystem::path& path);

    void SetFileExportVersion(std::string_view name) { version = name; }

    /// The scene must come from an FBX 6 file.
    bool Export(const FbxScene& scene);

private:
    std::optional<BrennickUtil::AtomicFile> file;
    std::string version;
};

}  // namespace fbxsdk
