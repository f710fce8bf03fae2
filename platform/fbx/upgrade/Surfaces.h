#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "platform/fbx/upgrade/LegacyMesh.h"
#include "platform/fbx/upgrade/LegacyScene.h"

namespace Fbx {

/// A material with the textures that some polygons show on it. FBX 6 chooses the two apart, so one of its materials
/// may become several in FBX 7.
struct Surface {
    const LegacyObject* material = nullptr;
    std::map<std::string_view, const LegacyObject*> textures;  ///< By material property.

    bool IsBare() const { return !material && textures.empty(); }
    auto operator<=>(const Surface&) const = default;
};

/// For each of the models that show `mesh`, the surface of each of its looks.
std::vector<std::vector<Surface>> ResolveSurfaces(const LegacyMesh& mesh, const LegacyObject::List& instances);

}  // namespace Fbx
