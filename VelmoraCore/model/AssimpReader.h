#pragma once

#include <stdexcept>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/model/ScenePtr.h"

namespace Velmora {

/// A file that holds no usable model. The text says why, and is meant for the user.
struct UnreadableModel : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Reads a file with Assimp. The scene is validated, its identical vertices are joined, and its positions and
/// transformations are finite. It keeps its polygons, lines and points. The files that it refers to are looked for
/// beside `path` and, for a link, beside what it leads to. Throws `UnreadableModel`.
ScenePtr ReadScene(const boost::filesystem::path& path);

}  // namespace Velmora
