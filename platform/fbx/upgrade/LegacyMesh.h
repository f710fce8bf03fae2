#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/fbx/Node.h"

namespace Fbx {

/// Normals or texture coordinates, in the one of their many layouts that every reader knows.
struct CornerData {
    std::string_view name;
    std::vector<double> values;
    std::vector<int32_t> indices;  ///< One for each corner of each polygon.
};

/// The material and the textures of a polygon, as positions in the lists of a model that shows the mesh.
struct Look {
    struct Texture {
        std::string_view property;
        int32_t index;
    };

    int32_t material = 0;
    std::vector<Texture> textures;  ///< Lower layers first. An index may be in no model's list.
};

struct LegacyMesh {
    std::vector<double> vertices;
    std::vector<int32_t> corners;  ///< Vertex indices; the last of each polygon has its bits flipped.
    std::optional<CornerData> normals;
    std::optional<CornerData> uvs;

    bool hasTextureLayers = false;
    std::vector<Look> looks;            ///< The different ones.
    std::vector<int32_t> polygonLooks;  ///< Indices into `looks`.
};

/// Reads the mesh in an FBX 6 object. Layers that do not fit it are left out; damaged polygons throw `FormatError`.
LegacyMesh ReadLegacyMesh(const Node& object);

}  // namespace Fbx
