#pragma once

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/model/ScenePtr.h"
#include "VelmoraCore/settings/Error.h"

namespace Velmora {

/// `ReadScene` for an FBX file of version 6 or later. Its embedded media are written beside it; when that fails, a
/// warning is queued. Throws `UnreadableModel`.
ScenePtr ReadFbxScene(const boost::filesystem::path& path, ErrorQueue& errors);

}  // namespace Velmora
