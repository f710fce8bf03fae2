#pragma once

#include <memory>

#include <assimp/scene.h>

namespace Velmora {

/// Deletes a scene whatever the depth of its tree, which Assimp's own destructor would recurse into.
struct SceneDeleter {
    void operator()(aiScene* scene) const;
};

using ScenePtr = std::unique_ptr<aiScene, SceneDeleter>;

}  // namespace Velmora
