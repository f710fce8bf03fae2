#include "platform/math/Polygon.h"

namespace math {

double3 Polygon::NormalCCW() const {
    // Relative to the first corner, so that a small polygon far from the origin keeps its digits.
    const auto offset = [&](size_t i) { return double3::From(corners[i]) - double3::From(corners[0]); };
    double3 sum;
    for (size_t i = 2; i < corners.size(); ++i) sum += offset(i - 1).Cross(offset(i));
    return sum.Normalized();
}

bool Polygon::IsPlanar(double epsilon) const {
    const double3 normal = NormalCCW();
    return normal != double3{} && std::ranges::all_of(corners, [&](const float3& corner) {
               const double distance = normal.Dot(double3::From(corner) - double3::From(corners[0]));
               return distance * distance <= epsilon;
           });
}

}  // namespace math
