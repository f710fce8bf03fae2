#pragma once

#include <optional>
#include <string>

#include <boost/filesystem/path.hpp>

// What an FBX file needs before Assimp can read it. A failure is logged, not thrown.
namespace Velmora::Utils {

/// The major version, or the largest `int` when the file cannot be opened.
int GetFBXVersion(const boost::filesystem::path& path);

/// Re-saves an FBX 6 file as FBX 2013 in the temporary folder. Gives the copy, which the caller deletes, or `path`
/// itself on failure.
boost::filesystem::path UpdateFBXFile(const boost::filesystem::path& path);

/// Writes the embedded media into the folder beside the file that is named after its stem and ".fbm".
/// False when the file cannot be read or a medium cannot be written.
bool ExtractEmbeddedTexturesFromFBX(const boost::filesystem::path& path);

/// Why the file must not be handed to Assimp, which crashes on some damaged or very deep documents.
std::optional<std::string> FindFBXFault(const boost::filesystem::path& path);

}  // namespace Velmora::Utils
