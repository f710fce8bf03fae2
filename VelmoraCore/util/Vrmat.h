#pragma once

#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/settings/Options.h"

// V-Ray's ".vrmat" material files. Their bitmaps are looked for in the model's `folders`, in their order, then beside
// the file.
namespace Velmora::Utils {

/// Appends the file of every bitmap, or an empty path for one that is not found.
void extractMapPathsFromVRMat(const boost::filesystem::path& vrmatPath,
                              const std::vector<boost::filesystem::path>& folders,
                              std::vector<boost::filesystem::path>& paths);

/// Where the copy of a map file lies.
using MapCopyLocator = std::function<boost::filesystem::path(const boost::filesystem::path& map)>;

/// The file's text for embedding in a model, in UTF-8, or an empty text when it cannot be read. Its plugins, which are
/// named after the file, are named after `materialName`; "bind_all_on" is off; and with `copyMaps` each bitmap that is
/// found refers to its copy.
std::string getVRMatContent(const boost::filesystem::path& vrmatPath,
                            const std::vector<boost::filesystem::path>& folders, const Options& options,
                            const MapCopyLocator& copyOf, const std::string& materialName);

}  // namespace Velmora::Utils
