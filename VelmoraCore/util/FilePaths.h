#pragma once

#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

#include "VelmoraCore/settings/Options.h"

namespace Velmora {
class MapFinder;
}

namespace Velmora::Utils {

/// Text from a model file as UTF-8: unchanged when it is that already, otherwise read as Latin-1.
std::string stringToUTF8(const std::string& text);

/// The same for a path, element by element, since a Latin-1 file name may lie in a UTF-8 folder.
std::string PathToUtf8(const boost::filesystem::path& p);

/// What `p` may be called on disk: its own bytes and, when those are not UTF-8, the same letters in UTF-8.
std::vector<boost::filesystem::path> PathSpellings(const boost::filesystem::path& p);

/// Whether the file system can be asked about `p` at all; a missing file is a valid path. `ec` takes its answer.
bool IsPathValid(const boost::filesystem::path& p, boost::system::error_code& ec);

/// The folders below `root`, down to `depth` levels but at least one. What may not be looked into is passed over.
std::set<boost::filesystem::path> ListDirectories(const boost::filesystem::path& root, int depth);

/// Turns backslashes into slashes.
void ConvertDirectorySeparators(boost::filesystem::path& p);

/// Where the file `p` is: as it stands when it is absolute, below the folder of `base` when it is relative, or by its
/// name in that folder, in any letter case as `MapFinder` matches it. Empty when it is nowhere. A relative `p` is not
/// taken from the working folder, where a namesake of the file may lie. Throws `boost::filesystem::filesystem_error`
/// when the file system cannot tell whether an absolute `p` exists.
boost::filesystem::path ConsolidateFilePath(MapFinder& base, const boost::filesystem::path& p);

/// Empty when `map` can be used: a regular file with bytes in it that this process may read. Otherwise why not.
std::string WhyUnusable(const boost::filesystem::path& map);

/// `p` as an exported file refers to it: whole, or as the options' prefix and its file name, joined with the
/// separator that the prefix uses, since it may be meant for another system.
boost::filesystem::path FormatPath(const Options& options, const boost::filesystem::path& p);

/// The same for a file that the export writes beside the .skp file, which the prefix of the maps does not lead to:
/// whole, or its file name alone.
boost::filesystem::path FormatCompanionPath(const Options& options, const boost::filesystem::path& p);

}  // namespace Velmora::Utils
