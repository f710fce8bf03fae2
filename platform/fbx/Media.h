#pragma once

#include <string_view>

#include <boost/filesystem/path.hpp>

#include "platform/fbx/Node.h"

namespace Fbx {

/// The path that a Video or a Texture object gives for its file, the relative one by preference.
std::string_view MediaPath(const Node& object);

/// The folder beside a model that takes its embedded files.
boost::filesystem::path MediaFolder(const boost::filesystem::path& model);

/// Writes the embedded files into `folder`, each under the last element of its path. The folder is made when it is
/// first needed, and no link is followed. Writes all it can, and then throws `std::runtime_error` if it missed one.
void ExtractMedia(const Node& document, const boost::filesystem::path& folder);

}  // namespace Fbx
