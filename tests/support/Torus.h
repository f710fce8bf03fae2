#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "platform/math/Vector.h"

namespace Testing {

/// A rippled torus, 264 units across, of about the given number of triangles. Its vertices are doubled along the two
/// seams of its texture coordinates.
struct Torus {
    struct Vertex {
        math::float3 position;
        math::float3 normal;
        math::float2 uv;
    };

    explicit Torus(size_t triangleCount);

    // These two return `path`, and throw when they cannot write it.

    /// With normals and texture coordinates. `preamble` comes first, for "mtllib" and "usemtl" lines.
    boost::filesystem::path WriteObj(const boost::filesystem::path& path, std::string_view preamble = {}) const;

    /// Binary, with the normal of each facet.
    boost::filesystem::path WriteStl(const boost::filesystem::path& path) const;

    std::vector<Vertex> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;
};

}  // namespace Testing
