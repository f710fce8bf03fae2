/*
 * Turns one model file into an editable list of materials and writes the model out again as a
 * SketchUp file. LoadFile picks the reader by extension and copies its materials:
 * `model->materials` then stays the file's version, while `materials` takes the user's edits. The
 * two lists are matched by index, the exclusions from automations by GUID. ExportToSkp takes the
 * list that GetMaterials chooses and the session's merged settings. Loading and exporting turn
 * exceptions into queued errors; the other methods let them through to the caller.
 */
#include "VelmoraCore/session/Import.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include "VelmoraCore/automations/AutomationSet.h"
#include "VelmoraCore/model/AssimpModel.h"
#include "VelmoraCore/model/SkpModel.h"
#include "VelmoraCore/model/Unexpected.h"
#include "VelmoraCore/session/Session.h"
#include "VelmoraCore/util/FilePaths.h"
#include "VelmoraCore/util/ModelFolders.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"
#include "apputil/Stopwatch.h"
#include "apputil/StringUtil.h"

namespace Velmora {

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

namespace {

/// An output onto a file that the model is made from would destroy it.
std::string WhyOutputIsRefused(const fs::path& outputPath, const Import& import,
                               const std::vector<Material>& materials) {
    // A .skp file is what the export writes anyway, and the model keeps a copy of it to read from.
    boost::system::error_code unrelated;
    // `equivalent` compares the files themselves, not their spelling, so a relative path or a link
    // that leads to the model is caught too. With the error code it does not throw when the output
    // does not exist yet; it gives false and the export goes on.
    if (import.GetModelExtension() != ".skp" && fs::equivalent(outputPath, import.modelPath, unrelated)) {
        return "the output would replace the model";
    }
    for (const Material& material : materials) {
        for (const fs::path& map : material.ListMapFiles(import.GetSourceFolders())) {
            if (fs::equivalent(outputPath, map, unrelated)) return "the output would replace a map of the model";
        }
    }
    return {};
}

/// The host's files, fixed before the working folder can change. Those that the model names are absolute already.
void MakeFilePathsAbsolute(std::vector<Material>& materials) {
    for (Material& material : materials) {
        for (auto& [slot, map] : material.maps) map = BrennickUtil::AbsolutePath(map);
        material.vrmatPath = BrennickUtil::AbsolutePath(material.vrmatPath);
    }
}

}  // namespace

Import::Import(Session& session) : session(session) {}

bool Import::LoadFile(const fs::path& path) try {
    boost::system::error_code reason;
    const fs::file_status status = fs::status(path, reason);
    if (!fs::is_regular_file(status)) {
        // The status of a folder is read without an error, which leaves `reason` clear, so the
        // cause has to be filled in for the message.
        if (fs::is_directory(status)) reason.assign(EISDIR, boost::system::system_category());
        const std::string details = BrennickUtil::FileFailure(path, reason);
        Logger::Get()->error("No file at this location: {}", details);
        Queue().PushError({ErrorCode::LoadFileNotFound, details});
        return false;
    }

    // The path comes first because GetModelExtension reads it. The readers get a reference to this
    // import, so path and folders are both in place before one is built.
    modelPath = path;
    sourceFolders = Utils::ModelFolders(Utils::LinkChain(path));
    if (GetModelExtension() == ".skp") {
        model = std::make_shared<SkpModel>(*this, Queue());
    } else {
        model = std::make_shared<AssimpModel>(*this, Queue());
    }
    // After a failed read `model` is set, but `materials` and the exclusions are not filled.
    // LoadImport in Session.cpp then destroys the whole import.
    if (!model->LoadFile(path)) return false;

    // Every material gets an entry, so a lookup with `at` fails only for a GUID the model does not
    // have. Materials that share a GUID share one entry and are excluded together.
    for (const Material& material : model->materials) excludedFromAutomations.try_emplace(material.guid, false);
    materials = model->materials;
    return true;
} catch (const std::exception& exception) {
    ReportUnexpected(Queue(), ErrorCode::LoadFileUnexpected, exception);
    return false;
}

bool Import::ExportToSkp(const fs::path& outputPath, bool singleMaterial, bool theaModPath) try {
    Logger::Get()->info("Exporting model to {}...", outputPath);
    const BrennickUtil::Stopwatch stopwatch;
    // Caught by the handler below, so the caller gets false and a queued ExportUnexpected, not an
    // exception.
    if (!model) throw std::runtime_error("no model loaded");
    // The reference points to one of this import's own lists. Calling GetMaterials or SetMaterials
    // before the export ends could change the list under it.
    const std::vector<Material>& exported = GetMaterials();
    if (const std::string why = WhyOutputIsRefused(outputPath, *this, exported); !why.empty()) {
        const std::string details = fmt::format("{}: {}", Utils::PathToUtf8(outputPath), why);
        Logger::Get()->error("Cannot export the model to {}", details);
        Queue().PushError({ErrorCode::ExportUnexpected, details});
        return false;
    }

    // The host may have set only some of the fields, and the export reads them all.
    Modifiers modifiers = Modifiers::GetDefault();
    // Three layers meet here: the defaults, over them the values from the first import's file, and
    // over those the session's own.
    modifiers.Merge(session.GetModifiers());

    const bool saved = model->ExportToSkp(outputPath, exported, session.options, modifiers, GetSourceFolders(),
                                          singleMaterial, theaModPath);
    Logger::Get()->info("Skp export finished ({} ms)", stopwatch.Milliseconds());
    return saved;
} catch (const std::exception& exception) {
    ReportUnexpected(Queue(), ErrorCode::ExportUnexpected, exception);
    return false;
}

// "Chair.SKP" gives ".skp", so the comparisons at load and export need only the lower-case form.
// Before a load the path is empty, and so is the result.
std::string Import::GetModelExtension() const {
    return BrennickUtil::ToLowerCase(modelPath.extension().string());
}

ErrorQueue& Import::Queue() const {
    return session.errors;
}

const Modifiers& Import::GetModifiers() const {
    if (!model) throw std::runtime_error("Cannot get modifiers: no model loaded");
    return model->modifiers;
}

void Import::WarmUpSimplification(bool preserveUvs, bool preserveNormals) {
    model->WarmUpSimplification(preserveUvs, preserveNormals);
}

std::shared_ptr<std::vector<aiMesh>> Import::GetSimplifiedMeshes(float level, bool preserveUvs, bool preserveNormals) {
    return model->GetSimplifiedMeshes(level, preserveUvs, preserveNormals);
}

const std::vector<Material>& Import::GetMaterials() {
    // This refers to the session's merged copy, which the next call of Session::GetModifiers
    // overwrites.
    const Modifiers& modifiers = session.GetModifiers();
    // An unset switch counts as off. Without a set of automations the user's list is returned as
    // it is, even when the switch is on.
    if (!modifiers.automationsEnabled.value_or(false) || !modifiers.automations) return materials;

    // Each call starts again from the file's values, not from the last result, so running the
    // automations twice does not apply them twice.
    automatedMaterials = model->materials;
    for (size_t i = 0; i < automatedMaterials.size(); ++i) {
        Material& material = automatedMaterials[i];
        if (IsMaterialExcludedFromAutomations(material.guid)) {
            // Relies on both lists having the same order. If the user's list is shorter, `at`
            // throws instead of reading past its end.
            material = materials.at(i);
        } else {
            modifiers.automations->Run(material, *this);
        }
    }
    return automatedMaterials;
}

void Import::SetMaterials(const std::vector<Material>& materials) {
    // The parameter hides the field, hence `this->`. Only the stored copy gets absolute paths; the
    // caller's list stays as it was.
    this->materials = materials;
    MakeFilePathsAbsolute(this->materials);
}

void Import::ResetMaterial(const xg::Guid& guid) {
    const auto found = std::ranges::find(materials, guid, &Material::guid);
    // The position in one list serves as the index in the other: a match on the third material
    // gives 2 and copies `model->materials.at(2)` over it. Without a match nothing changes.
    if (found != materials.end()) *found = model->materials.at(found - materials.begin());
}

void Import::ExcludeMaterialFromAutomations(const xg::Guid& guid, bool exclude) {
    // `at` and not `[]`, which would quietly add an entry for an unknown GUID.
    excludedFromAutomations.at(guid) = exclude;
}

bool Import::IsMaterialExcludedFromAutomations(const xg::Guid& guid) const {
    return excludedFromAutomations.at(guid);
}

fs::path Import::CreateEmbeddedTextureTempPath(const std::string& fileName) {
    // Each call makes a folder of its own, so two images with the same name do not overwrite each
    // other. For "textures/wood.png" the result is "wood.png" directly inside the new folder.
    return embeddedTextureFolders.emplace_back() / BrennickUtil::LastPathElement(fileName);
}

}  // namespace Velmora
