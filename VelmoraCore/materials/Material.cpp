/*
 * Decides what the files of an export call a material's maps, and copies those maps into the
 * output folder. References and copies both take their file names from GetCopyName, so they agree
 * as long as both are made with the same MapCopies plan.
 */
#include "VelmoraCore/materials/Material.h"

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/materials/MapCopies.h"
#include "VelmoraCore/util/FilePaths.h"
#include "VelmoraCore/util/Vrmat.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

namespace Velmora {
std::string Material::GetMapFilename(MapType slot, const Options& options, const fs::path& folder) const {
    const fs::path& map = GetMapPath(slot);
    // Only the path of a copy goes through FormatPath; the map's own path is given as it is
    // stored.
    return Utils::PathToUtf8(options.copyMaps ? Utils::FormatPath(options, folder / GetCopyName(map)) : map);
}

fs::path Material::GetCopyName(const fs::path& map) const {
    return mapCopies ? mapCopies->NameOf(map) : MapCopies::OwnName(map);
}

std::vector<fs::path> Material::ListMapFiles(const std::vector<fs::path>& sourceFolders) const {
    std::vector<fs::path> files;
    for (const auto& [slot, map] : maps) files.push_back(map);
    if (!vrmatPath.empty()) Utils::extractMapPathsFromVRMat(vrmatPath, sourceFolders, files);
    return files;
}

void Material::SaveMaps(const std::vector<fs::path>& sourceFolders, const fs::path& destination) const {
    // This method is const, so a missing plan is set on a copy of the material, which then does
    // the work. The second call finds mapCopies set and therefore goes no deeper.
    if (!mapCopies) {
        Material planned = *this;
        planned.mapCopies = std::make_shared<MapCopies>(std::vector{*this}, sourceFolders, destination);
        return planned.SaveMaps(sourceFolders, destination);
    }
    Logger::Get()->info("Copying the maps of material #{}...", guid.str());
    BrennickUtil::CreateFolders(destination);

    for (const fs::path& map : ListMapFiles(sourceFolders)) {
        const fs::path target = destination / GetCopyName(map);
        if (const std::string why = Utils::WhyUnusable(map); !why.empty()) {
            Logger::Get()->error("Cannot copy map {}: {}", map, why);
        } else {
            mapCopies->Copy(map, target);
        }
    }
}

}  // namespace Velmora
