#pragma once

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/materials/Material.h"
#include "VelmoraCore/settings/Error.h"

struct aiScene;

namespace Velmora {

/// The file that a scene was read from.
struct SceneSource {
    /// The path that it was opened by, then those that it leads to when that is a link (`Utils::LinkChain`).
    std::vector<boost::filesystem::path> files;
    std::string extension;  ///< In lower case, with its dot.
};

/// One record for each material of the scene, in the same order, with unique names and with maps that point at the
/// files found. A material that cannot be converted is queued as an error and replaced by a default one.
/// The images embedded in an FBX file must have been extracted before.
std::vector<Material> convertMaterials(const aiScene& scene, const SceneSource& source, ErrorQueue& queue);

}  // namespace Velmora
