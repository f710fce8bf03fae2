#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/materials/Material.h"
#include "VelmoraCore/settings/Error.h"

// What the readers of all formats do to the materials they find.
namespace Velmora::MaterialHelpers {

/// Removes the characters that paths and render-engine data give a meaning.
void CleanUpName(std::string& name);

/// Guesses from words in the name, in any letter case.
MaterialType InferTypeFromName(std::string_view name);
bool InferRefractivenessFromName(std::string_view name);

/// "<name>.vrmat" in the first of `folders` that holds it or a sub-folder "<name>" that does, else an empty path.
/// Throws `boost::filesystem::filesystem_error` when the file system cannot tell.
boost::filesystem::path FindVrmatFile(const std::string& name, const std::vector<boost::filesystem::path>& folders);

/// Points every map at a file that exists, searching the model's folders (`Utils::ModelFolders`, never empty) first,
/// in their order, then three levels below them and the folders that the maps themselves name; never in the working
/// folder. A map found nowhere is logged and, with `reportMissing`, queued as a warning that names it as written; a
/// relative one is then taken as lying in the first folder, so that no later step looks for it anywhere else. Answers
/// the maps found nowhere.
std::vector<const boost::filesystem::path*> ConsolidateMaterialsMapPaths(
    std::vector<Material>& materials, const std::vector<boost::filesystem::path>& sourceFolders, ErrorQueue& queue,
    bool reportMissing);

}  // namespace Velmora::MaterialHelpers

namespace Velmora::Utils {

/// Renames materials, in list order, until SketchUp accepts them all in one model.
void RemoveDuplicateMaterialNames(std::vector<Material>& materials);

}  // namespace Velmora::Utils
