#pragma once

#include <vector>

#include "platform/sketchup/model/Geometry.h"

namespace skp {

/// The normal at every corner of every face. The corners that smooth edges join round a vertex share theirs.
class VertexNormals {
public:
    explicit VertexNormals(const Geometry& geometry);

    /// At the corner where the use starts.
    double3 At(const Geometry& geometry, Index use) const;

private:
    std::vector<Index> fans;  ///< For each use its fan of corners; empty when no edge is smooth.
    std::vector<double3> normals;
};

}  // namespace skp
