/*
 * Grows one box over the points and reduces it to a single length, 0 if the box stays empty, as
 * with no points.
 */
#include "platform/cruncher/Extent.h"

#include "platform/math/AABB.h"

namespace mootools {

double ExtentOf(const CExtPointList& points) {
    math::AABB box;
    for (const math::float3& point : points) box.Enclose(point);
    if (box.IsEmpty()) return 0;
    const auto size = math::double3::From(box.Size());
    const double longest = std::max({size.x, size.y, size.z});
    return std::isfinite(longest) ? longest : std::numeric_limits<double>::max();
}

}  // namespace mootools
