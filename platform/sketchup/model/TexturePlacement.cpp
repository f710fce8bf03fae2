#include "platform/sketchup/model/TexturePlacement.h"

#include <algorithm>
#include <cmath>

namespace skp {
namespace {

/// A face whose normal leans less than this from the vertical counts as horizontal.
constexpr double horizontalTilt = 1e-3;

/// How far a placement may miss a pin, in tiles. Above the noise of single precision, and far below a texel.
constexpr double pinTolerance = 5e-5;

/// On a face that reaches far beyond its pins, a fourth that misses by no more than this was only rounded.
/// Taken for perspective, the miss would grow to a good part of the texture on the far side.
constexpr double roundingTolerance = 1e-3;

double3 Homogeneous(const double2& point) {
    return {point.x, point.y, 1};
}

/// For row vectors.
Matrix3 Translation(const double2& by) {
    return {{{{1, 0, 0}, {0, 1, 0}, Homogeneous(by)}}};
}

/// Three pins in one of the two spaces, measured from the first so that distance from the origin costs no precision.
struct Triple {
    double2 origin, second, third;

    Triple(const double2& a, const double2& b, const double2& c) : origin(a), second(b - a), third(c - a) {}

    double Spread() const { return std::abs(second.Cross(third)); }

    double3 Barycentric(const double2& point) const {
        const double2 p = point - origin;
        const double b = p.Cross(third) / second.Cross(third);
        const double c = second.Cross(p) / second.Cross(third);
        return {1 - b - c, b, c};
    }

    /// Takes (1, 0), (0, 1) and (0, 0) to the second, the third and the first pin, each with its weight.
    Matrix3 FromUnitTriangle(const double3& weights = {1, 1, 1}) const {
        const double3 first{0, 0, weights.x};
        return Matrix3{{Homogeneous(second) * weights.y - first, Homogeneous(third) * weights.z - first, first}} *
               Translation(origin);
    }

    Matrix3 ToUnitTriangle() const {
        const double scale = 1 / second.Cross(third);
        const Matrix3 linear{
            {{{third.y * scale, -second.y * scale, 0}, {-third.x * scale, second.x * scale, 0}, {0, 0, 1}}}};
        return Translation(origin * -1) * linear;
    }
};

class PlacementFitter {
public:
    PlacementFitter(std::span<const Pin> given, const double3& normal, double2 tile)
        : normal(normal), tile(tile), frame(normal), count(given.size()) {
        std::ranges::copy(given, pins.begin());
        if (count == 4) PutBestThreeFirst();
    }

    std::optional<TexturePlacement> Fit(std::span<const double3> corners) const {
        const Triple from = InTexture();
        const Triple to = InFrame();
        const TexturePlacement affine{from.ToUnitTriangle() * to.FromUnitTriangle()};
        const size_t honoured = CountHonoured(affine);
        if (honoured < 3) return FitAlongLine();
        if (honoured == count) return affine;
        if (corners.size() > count && CountHonoured(affine, roundingTolerance) == count) return affine;

        // The weights that carry the fourth pin along too.
        const double3 a = from.Barycentric(Inches(pins[3]));
        const double3 b = to.Barycentric(frame.Project(pins[3].point));
        const TexturePlacement projective{from.ToUnitTriangle() *
                                          to.FromUnitTriangle({b.x / a.x, b.y / a.y, b.z / a.z})};
        return CountHonoured(projective) == count && ClearOfHorizon(projective, corners) ? projective : affine;
    }

private:
    /// Coordinates on a line come from a texture projected along the direction in the face's plane in which they do
    /// not change, which maps the whole face onto that line. Coordinates that are all alike allow none.
    std::optional<TexturePlacement> FitAlongLine() const {
        const Triple inches = InTexture(), at = InFrame();
        const bool isThirdFarther = inches.third.Dot(inches.third) > inches.second.Dot(inches.second);
        const double2 along = isThirdFarther ? inches.third : inches.second;
        const double2 still = at.second * along.Dot(inches.third) - at.third * along.Dot(inches.second);
        const double3 direction = (frame.u * still.x + frame.v * still.y).Normalized();
        if (!direction.IsFinite() || direction.LengthSq() == 0) return {};

        // The line and its image take any direction across them to any other: no point of the face lies off them.
        const auto across = [](const double2& v) { return double2{-v.y, v.x}; };
        const FaceFrame projected(direction);
        const Pin& far = pins[isThirdFarther ? 2 : 1];
        const double2 start = Inches(pins[0]), end = Inches(far);
        const double2 first = projected.Project(pins[0].point), last = projected.Project(far.point);
        const TexturePlacement placement{Triple(start, end, start + across(end - start)).ToUnitTriangle() *
                                             Triple(first, last, first + across(last - first)).FromUnitTriangle(),
                                         direction};
        return CountHonoured(placement) == count ? std::optional(placement) : std::nullopt;
    }

    double2 Inches(const Pin& pin) const { return {pin.uv.x * tile.x, pin.uv.y * tile.y}; }
    Triple InTexture() const { return {Inches(pins[0]), Inches(pins[1]), Inches(pins[2])}; }
    Triple InFrame() const {
        return {frame.Project(pins[0].point), frame.Project(pins[1].point), frame.Project(pins[2].point)};
    }

    /// The best are those farthest from lying on a line, in both spaces.
    void PutBestThreeFirst() {
        std::array best = pins;
        double bestSpread = 0;
        for (size_t turn = 0; turn < count; ++turn) {
            const double spread = InTexture().Spread() * InFrame().Spread();
            if (spread > bestSpread && std::isfinite(spread)) {
                best = pins;
                bestSpread = spread;
            }
            std::rotate(pins.begin(), pins.begin() + 1, pins.end());
        }
        pins = best;
    }

    /// How many of the leading pins get their coordinates back: a surer test than any threshold on determinants.
    size_t CountHonoured(const TexturePlacement& placement, double tolerance = pinTolerance) const {
        if (!placement.matrix.IsFinite() || !std::isnormal(placement.matrix.Determinant())) return 0;
        const TextureMapping mapping(placement, normal, tile);
        const auto honoured = [&](const Pin& pin) {
            const double3 stq = mapping.At(pin.point);
            return std::abs(stq.x / stq.z - pin.uv.x) < tolerance && std::abs(stq.y / stq.z - pin.uv.y) < tolerance;
        };
        return std::find_if_not(pins.begin(), pins.begin() + count, honoured) - pins.begin();
    }

    bool ClearOfHorizon(const TexturePlacement& placement, std::span<const double3> corners) const {
        const TextureMapping mapping(placement, normal, tile);
        return std::ranges::all_of(corners, [&](const double3& corner) { return mapping.At(corner).z > 0; });
    }

    double3 normal;
    double2 tile;
    FaceFrame frame;
    std::array<Pin, 4> pins;
    size_t count;
};

}  // namespace

Index PlacementPool::Add(const TexturePlacement& placement) {
    const auto& [a, b, c] = placement.matrix.rows;
    if (placement.direction || a.z != 0 || b.z != 0 || c.z != 1) return Append(general, placement) | generalBit;
    return Append(affine, {a.x, a.y, b.x, b.y, c.x, c.y});
}

TexturePlacement PlacementPool::operator[](Index index) const {
    if (index == none) return {};
    if (index & generalBit) return general[index & ~generalBit];
    const auto& k = affine[index];
    return {{{{{k[0], k[1], 0}, {k[2], k[3], 0}, {k[4], k[5], 1}}}}};
}

FaceFrame::FaceFrame(const double3& normal) {
    const double3 across{-normal.y, normal.x, 0};
    const double tilt = across.Length();
    u = tilt < horizontalTilt ? double3{std::copysign(1.0, normal.z), 0, 0} : across / tilt;
    v = normal.Cross(u);
}

TextureMapping::TextureMapping(const TexturePlacement& placement, const double3& normal, double2 tile)
    : frame(placement.direction.value_or(normal)), frameToTexture(placement.matrix.Inverse()), tile(tile) {
    if (!frameToTexture.IsFinite()) frameToTexture = {};
}

double3 TextureMapping::At(const double3& point) const {
    const double3 inches = Homogeneous(frame.Project(point)) * frameToTexture;
    return {inches.x / tile.x, inches.y / tile.y, inches.z == 0 ? 1 : inches.z};
}

std::optional<TexturePlacement> FitPlacement(std::span<const Pin> pins, const double3& normal, double2 tile,
                                             std::span<const double3> corners) {
    if (pins.size() != 3 && pins.size() != 4) return {};
    return PlacementFitter(pins, normal, tile).Fit(corners);
}

TexturePlacement MovePlacement(const TexturePlacement& placement, const Plane& from, const Transform& transform,
                               const double3& normal) {
    TexturePlacement moved;
    if (placement.direction) moved.direction = (transform.linear * *placement.direction).Normalized();
    const FaceFrame before(placement.direction.value_or(from.normal));
    const FaceFrame after(moved.direction.value_or(normal));

    // From the old frame up into space: onto the face, or for a projected texture anywhere along its direction.
    const Matrix3 lift = Matrix3{{before.u, before.v, placement.direction.value_or(from.normal)}}.Inverse();
    const Transform carry = transform * Transform{lift, {}};
    const double2 x = after.Project(carry.linear * double3{1, 0, 0});
    const double2 y = after.Project(carry.linear * double3{0, 1, 0});
    const double2 origin = after.Project(carry.Apply({0, 0, -from.offset}));

    moved.matrix = placement.matrix * Matrix3{{{{x.x, x.y, 0}, {y.x, y.y, 0}, Homogeneous(origin)}}};
    return moved.matrix.IsFinite() ? moved : TexturePlacement{};
}

}  // namespace skp
