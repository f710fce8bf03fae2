/*
 * Keeps the settings and the imports of a conversion and ties them to the lifetime of the SketchUp
 * API. A load checks the extension, builds an import off to the side and appends it only on
 * success; the warm-up then uses the merged settings. Those are worked out anew on each request
 * from the first import's file values and the session's modifiers. The imports refer back to the
 * session and its error queue, so they have to be destroyed before either.
 */
#include "VelmoraCore/session/Session.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

#include "VelmoraCore/export/VrmeshExporter.h"
#include "VelmoraCore/model/Unexpected.h"
#include "VelmoraCore/skp/SketchUpSDK.h"
#include "apputil/Logger.h"
#include "apputil/Paths.h"
#include "apputil/Stopwatch.h"
#include "apputil/StringUtil.h"

namespace Velmora {
namespace {

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

// Lower case with the dot, since IsExtensionSupported lowers the extension before it looks here.
// Import::LoadFile sends ".skp" to SkpModel and the rest to AssimpModel.
constexpr std::array<std::string_view, 6> supportedExtensions{".3ds", ".dae", ".fbx", ".obj", ".skp", ".stl"};

// An exception here would stop the session from being constructed, so it is logged and an empty
// path returned.
fs::path LocateVrmeshTool(ErrorQueue& errors) try {
    return VrmeshExporter(errors).LocateExternalTool();
} catch (const std::exception& exception) {
    Logger::Get()->error("Unexpected error while looking for ply2vrmesh: {}", exception.what());
    return {};
}

/// Null when the load fails.
std::unique_ptr<Import> LoadImport(Session& session, const fs::path& path) try {
    Logger::Get()->info("Loading file {}...", path);
    if (!session.IsExtensionSupported(path)) {
        Logger::Get()->error("Cannot load unsupported extension");
        session.errors.PushError({ErrorCode::LoadFileUnsupportedExtension, path.extension().string()});
        return nullptr;
    }

    const BrennickUtil::Stopwatch stopwatch;
    // Held locally until the load succeeds, so a failure leaves the session's list and its indices
    // as they were.
    auto import = std::make_unique<Import>(session);
    if (!import->LoadFile(path)) {
        Logger::Get()->error("Model loading failed");
        return nullptr;
    }
    Logger::Get()->info("Model successfully loaded ({} ms)", stopwatch.Milliseconds());
    return import;
} catch (const std::exception& exception) {
    ReportUnexpected(session.errors, ErrorCode::LoadFileUnexpected, exception);
    return nullptr;
}

}  // namespace

Session::Session() {
    SketchUpSDK::Initialize();
    if (!LoadOptions(BrennickUtil::Paths::InAppDataDir("options.json"))) Logger::Get()->warn("No options file to load");
    // Runs after the options are read, because a path given there takes the place of the search.
    if (options.ply2vrmeshPath.empty()) options.ply2vrmeshPath = LocateVrmeshTool(errors);
}

Session::~Session() {
    // The models may hold SketchUp objects, and they refer to `errors`.
    Clear();
    // Has to follow Clear. Left to the members' own destruction, the imports would go after this
    // call and also after `errors`, which is declared later than `imports` and so destroyed
    // earlier.
    SketchUpSDK::Terminate();
}

void Session::SetOptions(const Options& options) {
    const fs::path& tool = options.ply2vrmeshPath;
    // Only a changed path is checked, so setting other options again does not queue the same error
    // each time.
    if (tool != this->options.ply2vrmeshPath && !VrmeshExporter(tool, errors).CheckExternalToolPath(tool)) {
        errors.PushError({ErrorCode::VrmeshToolPathInvalid, tool.string()});
    }
    this->options = options;
}

void Session::SetModifiers(const Modifiers& modifiers) {
    this->modifiers = modifiers;
}

const Modifiers& Session::GetModifiers() const {
    const Import* import = GetImport(0);
    if (!import) throw std::runtime_error("Cannot get modifiers: no model loaded");
    // The result is built in a mutable field so that a reference can be returned from a const
    // method. References from earlier calls see the new values.
    mergedModifiers = import->GetModifiers();
    mergedModifiers.Merge(modifiers);
    return mergedModifiers;
}

bool Session::IsExtensionSupported(const fs::path& path) const {
    return std::ranges::count(supportedExtensions, BrennickUtil::ToLowerCase(path.extension().string())) > 0;
}

bool Session::LoadFile(const fs::path& path, bool warmUp) {
    std::unique_ptr<Import> import = LoadImport(*this, path);
    if (!import) return false;
    // Must come before the warm-up: GetModifiers needs an import at index 0, and for the first
    // file that is this one.
    imports.push_back(std::move(import));

    if (warmUp) {
        const Modifiers& merged = GetModifiers();
        imports.back()->WarmUpSimplification(merged.simplificationPreserveUvs.value_or(false),
                                             merged.simplificationPreserveNormals.value_or(false));
    }
    return true;
}

Import* Session::GetImport(size_t index) const {
    if (index < imports.size()) return imports[index].get();
    Logger::Get()->warn("Import #{} does not exist", index);
    return nullptr;
}

void Session::Clear() {
    while (!imports.empty()) imports.pop_back();
}

}  // namespace Velmora
