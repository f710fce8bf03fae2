#include <numbers>

#include <gmock/gmock.h>

#include "platform/cruncher/Deviation.h"

namespace mootools {
namespace {

using math::double3;

/// A fan of slivers around one apex, whose rim ripples, so that a coarser fan strays from it here and there.
C3DGeomObject Fan(uint32_t faces) {
    CExtPointList points{{0, 0, 30}};
    for (uint32_t i = 0; i < faces; ++i) {
        const double angle = 2 * std::numbers::pi * i / faces;
        const double radius = 100 + 5 * std::sin(7 * angle);
        points.push_back(math::float3::From(double3{radius * std::cos(angle), radius * std::sin(angle), 0}));
    }
    C3DFaceList list(faces);
    for (uint32_t i = 0; i < faces; ++i) list[i].SetTriangle(0, 1 + i, 1 + (i + 1) % faces);
    C3DGeomObject object;
    object.SetPointList(std::move(points));
    object.SetFaceList(std::move(list));
    return object;
}

double DistanceToSegment(const double3& p, const double3& a, const double3& b) {
    const double3 ab = b - a;
    const double t = ab.LengthSq() > 0 ? std::clamp((p - a).Dot(ab) / ab.LengthSq(), 0.0, 1.0) : 0;
    return (p - (a + ab * t)).Length();
}

/// By the plane where the point falls within the triangle, else by its edges.
double DistanceToTriangle(const double3& p, const std::array<double3, 3>& t) {
    const double3 normal = (t[1] - t[0]).Cross(t[2] - t[0]);
    bool isInside = normal.LengthSq() > 0;
    for (size_t k = 0; k < 3; ++k) isInside &= (t[(k + 1) % 3] - t[k]).Cross(p - t[k]).Dot(normal) >= 0;
    if (isInside) return std::abs((p - t[0]).Dot(normal)) / normal.Length();
    return std::min(
        {DistanceToSegment(p, t[0], t[1]), DistanceToSegment(p, t[1], t[2]), DistanceToSegment(p, t[2], t[0])});
}

class DeviationOfAFan : public testing::Test {
protected:
    static constexpr uint32_t faces = 360;
    static constexpr double visible = 2;

    DeviationOfAFan() : object(Fan(faces)), surface(object, {}) {
        vertexOf.resize(object.GetPointList().size());
        for (uint32_t vertex = 0; vertex < surface.VertexCount(); ++vertex) vertexOf[surface.PointOf(vertex)] = vertex;
    }

    /// Of the rim's points from `first` on, every `step`th, joined to the apex, with the full fan's own faces between
    /// `kept` and `first` and none before `kept`: a wedge of the fan goes.
    Indices Coarse(uint32_t kept, uint32_t first, uint32_t step) const {
        Indices indices;
        const auto add = [&](uint32_t from, uint32_t to) {
            indices.insert(indices.end(), {vertexOf[0], vertexOf[1 + from], vertexOf[1 + to % faces]});
        };
        for (uint32_t i = kept; i < first; ++i) add(i, i + 1);
        for (uint32_t i = first; i < faces; i += step) add(i, std::min(i + step, faces));
        return indices;
    }

    std::array<double3, 3> Triangle(const Indices& indices, size_t i) const {
        std::array<double3, 3> triangle;
        for (size_t k = 0; k < 3; ++k) triangle[k] = double3::From(surface.PositionOf(indices[3 * i + k]));
        return triangle;
    }

    double DistanceToSurface(const double3& p, const Indices& indices) const {
        double nearest = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < indices.size() / 3; ++i)
            nearest = std::min(nearest, DistanceToTriangle(p, Triangle(indices, i)));
        return nearest;
    }

    /// What the measure says, from every point and every triangle's middle, searched one by one.
    Deviation::Measure Expected(const Indices& coarse) const {
        Deviation::Measure measure;
        const auto count = [&](double area, double distance) {
            measure.largest = std::max(measure.largest, distance);
            const double shown = std::min(distance, visible);
            measure.total += area * shown * shown * (shown / visible) * (shown / visible);
        };
        const Indices full = surface.Triangles();
        const auto areaOf = [&](const std::array<double3, 3>& t) {
            return (t[1] - t[0]).Cross(t[2] - t[0]).Length() / 2;
        };
        for (size_t i = 0; i < coarse.size() / 3; ++i) {
            const auto triangle = Triangle(coarse, i);
            count(areaOf(triangle), DistanceToSurface((triangle[0] + triangle[1] + triangle[2]) / 3, full));
        }
        const double added = measure.total;
        std::vector<double> pointAreas(object.GetPointList().size());
        for (size_t i = 0; i < full.size() / 3; ++i) {
            for (size_t k = 0; k < 3; ++k)
                pointAreas[surface.PointOf(full[3 * i + k])] += areaOf(Triangle(full, i)) / 3;
        }
        for (size_t point = 0; point < pointAreas.size(); ++point) {
            count(pointAreas[point], DistanceToSurface(double3::From(object.GetPointList()[point]), coarse));
        }
        measure.lost = measure.total - added;
        return measure;
    }

    C3DGeomObject object;
    Surface surface;
    std::vector<uint32_t> vertexOf;
};

MATCHER_P(IsMeasure, expected, "") {
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(std::abs(b), 1.0); };
    *result_listener << "largest " << arg.largest << ", total " << arg.total << ", lost " << arg.lost;
    return near(arg.largest, expected.largest) && near(arg.total, expected.total) && near(arg.lost, expected.lost);
}

// The slivers crowd every cell around the apex; the coarse fans keep some of the full one's faces, stray from the rim
// within and beyond the visible distance, and lose a wedge, or keep every face and add folds that stick out, the
// nearer of which measures as far as it is once the farther one has gone. Measured again, and in another order,
// nothing changes.
TEST_F(DeviationOfAFan, MeasuresAsASearchOfEveryTriangle) {
    const auto folded = [&](std::initializer_list<uint32_t> ends) {
        Indices indices = Coarse(0, faces, 1);
        for (const uint32_t end : ends) indices.insert(indices.end(), {vertexOf[0], vertexOf[1], vertexOf[1 + end]});
        return indices;
    };
    const std::vector<Indices> coarse{Coarse(30, 90, 3), Coarse(0, 60, 5),  Coarse(30, 90, 4),
                                      Coarse(30, 90, 3), folded({180, 90}), folded({90})};
    ASSERT_GT(Expected(coarse[0]).largest, 10 * visible);
    ASSERT_LT(Expected(coarse[1]).largest, visible);
    ASSERT_GT(Expected(coarse[5]).largest, 2 * visible);
    Deviation deviation(surface);
    deviation.SetVisibleDistance(visible);
    for (const Indices& indices : coarse) EXPECT_THAT(deviation.Of(indices).value(), IsMeasure(Expected(indices)));
    Deviation fresh(surface);
    fresh.SetVisibleDistance(visible);
    EXPECT_THAT(fresh.Of(coarse[2]).value(), IsMeasure(Expected(coarse[2])));
}

}  // namespace
}  // namespace mootools
