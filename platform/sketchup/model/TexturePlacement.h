#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "platform/sketchup/model/Entity.h"
#include "platform/sketchup/model/Pools.h"
#include "platform/sketchup/model/Transform.h"

namespace skp {

/// How a texture lies on one side of a face. The default is that of a side on which none was placed.
struct TexturePlacement {
    /// From texture inches to the frame: (s, t, 1) * matrix = w (x, y, 1).
    Matrix3 matrix;

    /// For a projected texture: it takes the place of the face's normal in the frame.
    std::optional<double3> direction = {};

    friend bool operator==(const TexturePlacement&, const TexturePlacement&) = default;
};

/// Nearly every placement is affine and not projected, and takes only six numbers here.
class PlacementPool {
public:
    /// The placement must be finite.
    Index Add(const TexturePlacement& placement);

    /// The default placement for `none`.
    TexturePlacement operator[](Index index) const;

    void Reserve(size_t more) { ReserveMore(affine, more); }

private:
    static constexpr Index generalBit = Index{1} << 31;

    std::vector<std::array<double, 6>> affine;
    std::vector<TexturePlacement> general;
};

/// The two axes in which both sides of a face measure their textures.
struct FaceFrame {
    explicit FaceFrame(const double3& normal);

    double2 Project(const double3& point) const { return {point.Dot(u), point.Dot(v)}; }

    double3 u, v;
};

/// Gives the texture coordinates of the points of one side of a face.
class TextureMapping {
public:
    /// A matrix that has no inverse counts as the identity.
    TextureMapping(const TexturePlacement& placement, const double3& normal, double2 tile);

    /// The coordinates are x / z and y / z, and z is never 0.
    double3 At(const double3& point) const;

private:
    FaceFrame frame;
    Matrix3 frameToTexture;
    double2 tile;
};

/// A point of a face, and the texture coordinates that it is to have.
struct Pin {
    double3 point;
    double2 uv;
};

/// The placement that honours three or four pins. Four that allow none without a horizon among the face's `corners`
/// fall back to the best three, and three that allow none give nothing. Pins whose coordinates lie on a line get a
/// texture projected along the face.
std::optional<TexturePlacement> FitPlacement(std::span<const Pin> pins, const double3& normal, double2 tile,
                                             std::span<const double3> corners);

/// The points p with normal * p + offset = 0. The normal has unit length and points out of the front.
struct Plane {
    double3 normal{0, 0, 1};
    double offset = 0;
};

/// The placement that shows the same texels on a face after `transform` took it from the plane `from` to one whose
/// normal is `normal`.
TexturePlacement MovePlacement(const TexturePlacement& placement, const Plane& from, const Transform& transform,
                               const double3& normal);

}  // namespace skp
