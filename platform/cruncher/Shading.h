#pragma once

#include "platform/cruncher/Corners.h"

namespace mootools {

/// The normal at each corner. Corners of a point that are smooth with each other share an index.
struct Shading {
    /// In place of an index: the corner takes the normal of whatever triangle it ends up in. A faceted mesh thus has
    /// no seams to hold it back, and stays faceted.
    static constexpr uint32_t faceted = noIndex;

    std::vector<math::float3> normals;
    std::vector<uint32_t> ofCorner;

    /// Where the faces at each point look, whatever their normals say. Zero on a crease.
    std::vector<math::float3> facings;
};

/// From the object's specified normals, where those within `threshold` radians count as one. Without any, it is
/// derived from the creases of the full mesh, since a simplified one no longer tells a curve from an edge.
Shading ShadingOf(const C3DGeomObject& object, CornersByPoint& cornersByPoint, double threshold);

}  // namespace mootools
