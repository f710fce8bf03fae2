#pragma once

#include <map>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/session/Import.h"
#include "VelmoraNodeAddon/JsValues.h"
#include "VelmoraNodeAddon/converters/MeshBuffers.h"

namespace Velmora::Addon {

/// From the path of a texture to that of its copy in a format that the host can show.
using ConvertedTextures = std::map<boost::filesystem::path, boost::filesystem::path>;

/// The model of `import` with its current materials. `meshes` are those of that model.
JsObject ModelToJSObject(Import& import, std::vector<RawMeshBuffers> meshes,
                         const ConvertedTextures& convertedTextures);

}  // namespace Velmora::Addon
