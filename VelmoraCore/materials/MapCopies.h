#pragma once

#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/materials/Material.h"

namespace Velmora {

/// The materials to use throughout one export into `destination`. With them `toSU`, `toTheaXML` and `SaveMaps` agree on
/// a name of its own for the copy of each map file: of two files with one name the later becomes "wood_2.png", no copy
/// replaces another map, and each file is copied once. Materials that have been through here come back as they are, so
/// a nested export may call it again.
std::vector<Material> PlanMapCopies(std::vector<Material> materials, const Options& options,
                                    const boost::filesystem::path& sourceFolder,
                                    const boost::filesystem::path& destination);

}  // namespace Velmora
