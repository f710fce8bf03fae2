/*
 * Reads the version of FBX files, rewrites them, unpacks their media and looks for faults. The
 * first three go through the FBX SDK: Succeeded logs the status text of a failed step, and the
 * callers then answer with a fallback value. FindFBXFault leaves the SDK out and runs a separate
 * reader, whose exceptions it turns into text.
 */
#include "VelmoraCore/util/Fbx.h"

#include <limits>

#include <boost/filesystem/operations.hpp>

#include "apputil/Logger.h"
#include "platform/fbx/Check.h"
#include "platform/fbx/FbxSdk.h"
#include "platform/fbx/Reader.h"

namespace fs = boost::filesystem;

namespace Velmora::Utils {
namespace {

using BrennickUtil::Logger;
using namespace fbxsdk;

/// Of no use when only the media are wanted.
constexpr std::string_view sceneContentSettings[] = {
    "Import|IncludeGrp|Geometry",
    "Import|AdvOptGrp|FileFormat|Fbx|Model_Count",
    "Import|AdvOptGrp|FileFormat|Fbx|Device_Count",
    "Import|AdvOptGrp|FileFormat|Fbx|Character_Count",
    "Import|AdvOptGrp|FileFormat|Fbx|Actor_Count",
    "Import|AdvOptGrp|FileFormat|Fbx|Constraint_Count",
    "Import|AdvOptGrp|FileFormat|Fbx|Media_Count",
    "Import|AdvOptGrp|FileFormat|Fbx|Template",
    "Import|AdvOptGrp|FileFormat|Fbx|Pivot",
    "Import|AdvOptGrp|FileFormat|Fbx|Global_Settings",
    "Import|AdvOptGrp|FileFormat|Fbx|Character",
    "Import|AdvOptGrp|FileFormat|Fbx|Constraint",
    "Import|AdvOptGrp|FileFormat|Fbx|Merge_Layer_and_Timewarp",
    "Import|AdvOptGrp|FileFormat|Fbx|Gobo",
    "Import|AdvOptGrp|FileFormat|Fbx|Shape",
    "Import|AdvOptGrp|FileFormat|Fbx|Link",
    "Import|AdvOptGrp|FileFormat|Fbx|Material",
    "Import|AdvOptGrp|FileFormat|Fbx|Texture",
    IMP_FBX_MODEL,
    "Import|AdvOptGrp|FileFormat|Fbx|Audio",
    "Import|AdvOptGrp|FileFormat|Fbx|Animation",
    "Import|AdvOptGrp|FileFormat|Fbx|Password",
    "Import|AdvOptGrp|FileFormat|Fbx|Password_Enable",
    "Import|AdvOptGrp|FileFormat|Fbx|Current_Take_Name",
};

// `object` is a reference and `result` is worked out before the call, so the status read here is
// the one left by the operation just tried.
bool Succeeded(bool result, std::string_view operation, const FbxIOBase& object) {
    if (!result) Logger::Get()->error("{} failed: {}", operation, object.GetStatus().GetErrorString());
    return result;
}

bool Open(FbxImporter& importer, const fs::path& path, const FbxManager& manager) {
    return Succeeded(importer.Initialize(path, manager.GetIOSettings()), "FbxImporter::Initialize()", importer);
}

bool ImportScene(FbxScene& scene, const fs::path& path, const FbxManager& manager) {
    FbxImporter importer;
    return Open(importer, path, manager) && Succeeded(importer.Import(scene), "FbxImporter::Import()", importer);
}

bool ExportScene(const FbxScene& scene, const fs::path& path) {
    FbxExporter exporter;
    if (!Succeeded(exporter.Initialize(path), "FbxExporter::Initialize()", exporter)) return false;
    // Set after Initialize and before Export, so that the file is written in the 2013 format.
    exporter.SetFileExportVersion(FBX_2013_00_COMPATIBLE);
    return Succeeded(exporter.Export(scene), "FbxExporter::Export()", exporter);
}

}  // namespace

int GetFBXVersion(const fs::path& path) {
    FbxImporter importer;
    // An unreadable file thus compares as newer than any real version, and a test for old files
    // passes it over.
    if (!Open(importer, path, FbxManager())) return std::numeric_limits<int>::max();
    int major, minor, revision;
    importer.GetFileVersion(major, minor, revision);
    Logger::Get()->info("FBX file version: {}.{}.{}", major, minor, revision);
    return major;
}

// The failures handled here give back `path` itself, so a different result means a new file, which
// this function leaves in the temporary folder for others to delete.
fs::path UpdateFBXFile(const fs::path& path) {
    FbxScene scene;
    if (!ImportScene(scene, path, FbxManager())) return path;

    boost::system::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (error) {
        Logger::Get()->error("FbxExporter::Initialize() failed: no temporary folder: {}", error.message());
        return path;
    }
    // Each % becomes a random hex digit, so runs side by side are very unlikely to pick the same
    // name.
    const fs::path copy = folder / fs::unique_path("velmora-%%%%%%%%%%%%%%%%.fbx");
    return ExportScene(scene, copy) ? copy : path;
}

bool ExtractEmbeddedTexturesFromFBX(const fs::path& path) {
    FbxIOSettings settings;
    for (const std::string_view name : sceneContentSettings) settings.SetBoolProp(name, false);
    settings.SetBoolProp(IMP_FBX_EXTRACT_EMBEDDED_DATA, true);
    FbxManager manager;
    manager.SetIOSettings(std::move(settings));

    // The scene itself is thrown away; what counts is the media files the SDK writes while
    // importing.
    FbxScene scene;
    return ImportScene(scene, path, manager);
}

// Only std::runtime_error and what derives from it count as a fault; other exceptions reach the
// caller.
std::optional<std::string> FindFBXFault(const fs::path& path) {
    try {
        // Held in a variable so that the mapping outlives both the reading and the check.
        const Fbx::MappedFile file(path);
        Fbx::CheckSafeForAssimp(Fbx::ReadDocument(file.Bytes()));
        return std::nullopt;
    } catch (const std::runtime_error& fault) {
        return fault.what();
    }
}

}  // namespace Velmora::Utils
