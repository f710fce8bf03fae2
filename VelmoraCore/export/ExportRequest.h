#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/materials/Material.h"
#include "VelmoraCore/settings/Modifiers.h"
#include "VelmoraCore/settings/Options.h"
#include "apputil/Files.h"
#include "apputil/StringUtil.h"

namespace Velmora {

class MapWarnings;

/// The path of an output with `ending` in place of its extension, shortened when the name would be too long.
inline boost::filesystem::path CompanionOf(const boost::filesystem::path& outputPath, const char* ending) {
    return outputPath.parent_path() / BrennickUtil::FittingFileName(outputPath.stem().string(), ending);
}

/// Why a file that goes beside the output was not written, as the details of its error. Nothing when it was.
using CompanionFailure = std::optional<std::string>;

/// What every step of writing one .skp file needs to know.
struct ExportRequest {
    const std::vector<Material>& materials;
    const Options& options;
    MapWarnings& mapWarnings;
    Modifiers modifiers;
    std::vector<boost::filesystem::path> sourceFolders;  ///< `Utils::ModelFolders` of the model.
    boost::filesystem::path outputPath;
    bool theaModPath = false;

    boost::filesystem::path Folder() const { return outputPath.parent_path(); }

    /// The name of the model, and the prefix of the names in it.
    std::string Stem() const { return BrennickUtil::ToValidUtf8(outputPath.stem().string()); }
};

}  // namespace Velmora
