#pragma once

#include <vector>

#include "platform/sketchup/model/Geometry.h"

namespace skp {

/// Faces and edges as a caller describes them: nothing here is welded or checked yet.
struct GeometryInput {
    /// A vertex, and how the edge that leaves it is to look.
    struct Corner {
        Index vertex = 0;
        Index material = none;
        Index layer = none;
        DrawingFlags flags = {};
    };

    struct LooseEdge {
        Corner start;
        Index end = 0;
    };

    struct Uv {
        double2 uv;
        Index vertex = 0;

        friend bool operator==(const Uv&, const Uv&) = default;
    };

    /// A run of `corners` or `uvs`.
    struct Run {
        Index first = 0, count = 0;

        friend bool operator==(const Run&, const Run&) = default;
    };

    struct Side {
        Index material = none;
        Run uvs = {};  ///< At most four.

        friend bool operator==(const Side&, const Side&) = default;
    };

    struct Face {
        Run outline;
        Side front = {}, back = {};
        Index layer = none;
        DrawingFlags flags = {};
    };

    struct Hole {
        Index face = 0;
        Run corners;
    };

    std::vector<double3> vertices;
    std::vector<Corner> corners;
    std::vector<Uv> uvs;
    std::vector<Face> faces;
    std::vector<Hole> holes;
    std::vector<LooseEdge> edges;
    Palette<Material> materials;
    Palette<Layer> layers;
};

/// Adds the input's sound faces and edges, joining vertices that are within `reach` of one another.
/// Throws `std::out_of_range`, before it adds anything, when the input names a vertex that it lacks.
void Fill(Geometry& geometry, const GeometryInput& input, double reach);

}  // namespace skp
