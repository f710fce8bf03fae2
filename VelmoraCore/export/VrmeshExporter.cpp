/*
 * Turns an Assimp scene into a .vrmesh file by way of an .obj file and the external ply2vrmesh
 * tool. The export checks the tool's path, writes the .obj into a temporary folder, runs an
 * executable copy of the tool on it and copies the result to the target. Failures are logged and
 * answered with false, except that a target which cannot be written is left to the caller as an
 * exception. The search for an installed tool is separate: it returns a path and does not change
 * the one that the export uses.
 */
#include "VelmoraCore/export/VrmeshExporter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include <assimp/Exporter.hpp>
#include <assimp/cexport.h>
#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/util/UnicodeIOSystem.h"
#include "apputil/AtomicFile.h"
#include "apputil/ChildProcess.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"
#include "apputil/Paths.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;
using BrennickUtil::ProcessResult;
using BrennickUtil::RunProcess;

namespace Velmora {
namespace {

// Searched from top to bottom, and the first match wins, so the tools for SketchUp go before those
// for Maya, and newer Maya versions before older ones.
constexpr const char* possibleToolPaths[] = {
    "/Applications/ChaosGroup/V-Ray/V-Ray for SketchUp/extension/tools/",
    "/Applications/ChaosGroup/V-Ray/V-Ray 3.4 for SketchUp/extension/tools/",
    "/Applications/ChaosGroup/V-Ray/Maya2019/bin/",
    "/Applications/ChaosGroup/V-Ray/Maya2018/bin/",
    "/Applications/ChaosGroup/V-Ray/Maya2017/bin/",
    "/Applications/ChaosGroup/V-Ray/Maya2016.5/bin/",
    "/Applications/ChaosGroup/V-Ray/Maya2016/bin/",
    "/Applications/ChaosGroup/V-Ray/Maya2015/bin/",
    "/Applications/ChaosGroup/V-Ray/Maya2014/bin/",
    "/Applications/ChaosGroup/V-Ray/Maya2013.5/bin/",
    "/Applications/ChaosGroup/V-Ray/Maya2013/bin/",
    "/Applications/ChaosGroup/V-Ray/Standalone_for_mavericks_x64/bin/",
};

// Holds for a configured path as well as for the search: a tool under another file name is
// refused.
constexpr const char* possibleToolNames[] = {"ply2vrmesh", "ply2vrmesh.bin"};

// Reads the source completely before the target is touched. Only the contents are copied, not the
// permissions.
void CopyFile(const fs::path& source, const fs::path& target) {
    BrennickUtil::WriteFileAtomically(target, BrennickUtil::ReadFile(source));
}

// Meant for a scene without materials, since it overwrites the copy's material array without
// freeing it. The new material gets index 0. The scene's destructor frees both array and material,
// hence the plain `new` for each.
std::unique_ptr<aiScene> WithDefaultMaterial(const aiScene& scene) {
    aiScene* created = nullptr;
    aiCopyScene(&scene, &created);
    std::unique_ptr<aiScene> copy(created);
    copy->mMaterials = new aiMaterial* [1] { new aiMaterial };
    copy->mNumMaterials = 1;
    return copy;
}

// Calls itself at most once, as the copy has one material.
bool WriteObj(const aiScene& scene, const fs::path& obj) {
    // An unpainted .skp file has no material, and Assimp's writer crashes without one.
    if (scene.mNumMaterials == 0) return WriteObj(*WithDefaultMaterial(scene), obj);

    Logger::Get()->info("Exporting aiScene to .obj...");
    Assimp::Exporter exporter;
    auto* const files = new UnicodeIOSystem;  // Owned by the exporter.
    exporter.SetIOHandler(files);

    Logger::Get()->info("Exporting intermediary mesh to {}...", obj);
    // Both are asked because a failed write need not show in the exporter's result. `files` may be
    // used here because the exporter that owns it is still alive.
    if (exporter.Export(&scene, "obj", obj.string()) != aiReturn_SUCCESS || files->WriteFailed()) {
        Logger::Get()->error("Cannot export aiScene to .obj: {}",
                             files->WriteFailed() ? "cannot write the file" : exporter.GetErrorString());
        return false;
    }
    Logger::Get()->info("Exported aiScene to .obj");
    return true;
}

/// The converter runs from a copy of ours, because the installed one need not be executable.
fs::path InstallTool(const fs::path& tool) {
    fs::path copy = BrennickUtil::Paths::InAppDataDir("ply2vrmesh.bin");
    // `exists` goes first because `equivalent` can throw on a missing file. If the configured tool
    // is this very copy, copying is skipped; otherwise the copy is renewed at each export, so an
    // updated tool is picked up.
    if (!fs::exists(copy) || !fs::equivalent(tool, copy)) CopyFile(tool, copy);
    // Adds to the present permissions and takes none away: 0644 becomes 0754.
    fs::permissions(copy, fs::add_perms | fs::owner_exe | fs::group_exe);
    return copy;
}

/// Gives what went wrong, if anything did.
std::optional<std::string> RunTool(const fs::path& tool, const fs::path& obj, const fs::path& mesh) {
    Logger::Get()->info(R"(Converting .obj to .vrmesh with command: "{}" "{}" "{}")", tool, obj, mesh);
    // The paths go as separate strings; the quotes in the message above are only for the reader of
    // the log.
    const std::optional<ProcessResult> result = RunProcess({tool.string(), obj.string(), mesh.string()});
    if (!result) return "cannot create process";

    // Logged before the status is looked at, so that the tool's own messages are there when it
    // fails.
    Logger::Get()->info("ply2vrmesh output:\n--------------------\n{}\n--------------------", result->output);
    if (result->status != 0) return fmt::format("process returned error code {}", result->status);
    return std::nullopt;
}

}  // namespace

// An empty path or a folder is no regular file, so both are refused. The name must match exactly,
// including its case.
bool VrmeshExporter::CheckExternalToolPath(const fs::path& path) const {
    return fs::is_regular_file(path) && std::ranges::count(possibleToolNames, path.filename().string()) > 0;
}

// Gives an empty path when nothing is found. An exception ends the whole search, not just the one
// candidate, and then leads to the same empty result.
fs::path VrmeshExporter::LocateExternalTool() const {
    Logger::Get()->info("Locating the ply2vrmesh tool...");
    try {
        for (const fs::path folder : possibleToolPaths) {
            for (const char* name : possibleToolNames) {
                fs::path candidate = folder / name;
                if (!CheckExternalToolPath(candidate)) continue;
                Logger::Get()->info("Located the ply2vrmesh tool: \"{}\"", candidate);
                return candidate;
            }
        }
    } catch (const std::exception& e) {
        Logger::Get()->error("Cannot locate the ply2vrmesh tool, an unexpected error occurred ({})", e.what());
        errors.PushError({ErrorCode::VrmeshUnexpected, e.what()});
    }
    Logger::Get()->warn("Could not locate the ply2vrmesh tool");
    return {};
}

bool VrmeshExporter::ExportAssimp(const aiScene& scene, const fs::path& target) const try {
    if (!CheckExternalToolPath(toolPath)) {
        Logger::Get()->error("Cannot export to vrmesh, the path to the ply2vrmesh tool is invalid");
        errors.PushError({ErrorCode::VrmeshToolPathInvalid, toolPath.string()});
        return false;
    }

    const BrennickUtil::TemporaryFolder folder;
    const fs::path obj = folder / "proxy.obj";
    // Not passed to the writer: Assimp puts the material library beside the .obj under the same
    // stem.
    const fs::path mtl = folder / "proxy.mtl";
    const fs::path mesh = folder / "proxy.vrmesh";
    if (!WriteObj(scene, obj)) return false;

    const std::optional<std::string> failure = RunTool(InstallTool(toolPath), obj, mesh);
    if (failure) {
        Logger::Get()->error("Cannot export to vrmesh: {}", *failure);
        errors.PushError({ErrorCode::VrmeshExportFailed, *failure});
    } else {
        // Reached only when the tool reports success, so a failed run leaves an earlier target as
        // it was.
        CopyFile(mesh, target);
        Logger::Get()->info("Moved temporary vrmesh {} to {}", mesh, target);
    }

    // Also runs after a failed conversion. `remove` returns false for a file that is not there, so
    // a missing .mtl is no error.
    if (fs::remove(obj)) Logger::Get()->info("Deleted temporary obj {}", obj);
    if (fs::remove(mtl)) Logger::Get()->info("Deleted temporary mtl {}", mtl);
    return !failure;
} catch (const fs::filesystem_error& e) {
    // Tells the target apart from the temporary files and the tool's copy. Rethrowing goes
    // straight to the caller, not to the handler below, and lets `AddVrayProxy` say why its file
    // could not be written.
    if (e.path1() == target) throw;
    Logger::Get()->error("Cannot export to vrmesh, an unexpected error occurred ({})", e.what());
    errors.PushError({ErrorCode::VrmeshUnexpected, e.what()});
    return false;
} catch (const std::exception& e) {
    Logger::Get()->error("Cannot export to vrmesh, an unexpected error occurred ({})", e.what());
    errors.PushError({ErrorCode::VrmeshUnexpected, e.what()});
    return false;
}

}  // namespace Velmora
