#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/settings/Error.h"

// The folder of textures that were converted for the host to show.
namespace Velmora::Utils {

void SetupAppData();

/// Removes the converted textures with their folder. The log and the options stay.
void ClearAppData();

/// Converts an image into a new file of that folder, which must exist, and gives the file's path even when none was
/// written. A failure goes to `errors`. `extension` may lack its dot, and must hold no path separator.
boost::filesystem::path ConvertAndCacheImage(const boost::filesystem::path& source, const std::string& extension,
                                             ErrorQueue& errors);

}  // namespace Velmora::Utils
