#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/math/Triangulate.h"
#include "platform/sketchup/model/Geometry.h"

// The shapes of loops and faces.
namespace skp {

/// The plane from whose front the loop runs counter-clockwise. Nothing when it has no area to tell that by.
std::optional<Plane> PlaneOf(std::span<const double3> loop);

/// The plane with that normal through the middle of the points.
Plane PlaneThrough(std::span<const double3> points, const double3& normal);

/// Along the normal of a flat loop, and twice as long as its area.
double3 AreaVector(std::span<const double3> loop);

/// Whether the loop goes round the point, seen along `normal`.
bool Encloses(std::span<const double3> loop, const double3& normal, const double3& point);

/// The corners of a face, and its triangles. Loading one face after another reuses the memory.
class FaceShape {
public:
    void Load(const Geometry& geometry, const Face& face);

    /// Corner k is where the face's use k starts.
    std::span<const double3> Corners() const { return corners; }
    std::span<const double3> Outline() const {
        return Corners().first(holeStarts.empty() ? corners.size() : holeStarts.front());
    }

    /// Whether the corners lie in the plane, and the holes run clockwise in it.
    bool Fits(const Plane& plane) const;

    std::span<const math::Triangle> Triangulate();

private:
    std::vector<double3> corners;
    std::vector<uint32_t> holeStarts;
    std::vector<math::Triangle> triangles;
};

/// Replaces a face that is not flat by triangles that look like it, with smooth edges between them.
void SplitIntoTriangles(Geometry& geometry, Index face);

}  // namespace skp
