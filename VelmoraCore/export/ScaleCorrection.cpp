/*
 * Finds a mesh's shortest edge and smallest face, compares them with SketchUp's limits and derives
 * a whole factor by which to enlarge the mesh. Measure works in squares, so that roots are taken
 * only for its two results. FactorToReach turns a shortfall into a raw factor, which ApplyOptions
 * rounds up to a power of ten and adjusts by the configured limit and multiplier. A mesh without
 * usable faces keeps the starting maxima and gets 1.
 */
#include "VelmoraCore/export/ScaleCorrection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VelmoraCore/util/Meshes.h"
#include "apputil/Logger.h"

using BrennickUtil::Logger;

namespace Velmora {
namespace {

constexpr float minDistance = 0.01f;
constexpr float minDistanceSq = 1e-4f;
constexpr float minArea = 1e-6f;
constexpr float minAreaSq = 1e-12f;
constexpr float maxFactor = 100000;

struct SmallestDetail {
    float distanceSq = std::numeric_limits<float>::max();
    float areaSq = std::numeric_limits<float>::max();
};

/// The first three corners stand for a polygon.
SmallestDetail Measure(const aiMesh& mesh) {
    SmallestDetail smallest;
    for (const aiFace& face : FacesOf(mesh)) {
        const auto corner = [&](int k) { return math::float3::From(mesh.mVertices[face.mIndices[k]]); };
        const math::float3 a = corner(0), b = corner(1), c = corner(2);
        // An edge of length zero stays zero at any scale, and counting it would push the factor to
        // its maximum.
        if (a == b || b == c || c == a) continue;
        smallest.distanceSq =
            std::min({smallest.distanceSq, (b - a).LengthSq(), (c - b).LengthSq(), (a - c).LengthSq()});
        smallest.areaSq = std::min(smallest.areaSq, (b - a).Cross(a - c).LengthSq() / 2);
    }
    return smallest;
}

float FactorToReach(float wanted, float actual) {
    // Corners can differ and still give 0 when the square underflows: 1e-25 squared is less than a
    // float can hold.
    return actual > 0 ? std::clamp(wanted / actual, 1.0f, maxFactor) : maxFactor;
}

// A needed 5 becomes 10; with a limit of 8 and a multiplier of 1.5 the result is 12. The limit is
// applied before the multiplier, so the result can exceed it.
int ApplyOptions(float needed, const Options& options) {
    const int powerOfTen = static_cast<int>(std::pow(10.0f, std::ceil(std::log10(needed))));
    const int limited = std::min(powerOfTen, options.maxMeshScaleCorrection);
    const double factor = std::ceil(static_cast<float>(limited) * options.meshScaleCorrectionMultiplier);
    // In this order NaN gives 1 too.
    return factor > 1 ? static_cast<int>(std::min<double>(factor, std::numeric_limits<int>::max())) : 1;
}

}  // namespace

int ScaleCorrection(const aiMesh& mesh, unsigned meshIndex, const Options& options) {
    const SmallestDetail smallest = Measure(mesh);
    float needed = 1;
    if (smallest.distanceSq < minDistanceSq) {
        const float distance = std::sqrt(smallest.distanceSq);
        needed = FactorToReach(minDistance, distance);
        Logger::Get()->warn("Mesh {}: some vertices are below Sketchup's distance threshold (dist: {})", meshIndex,
                            distance);
    }
    if (smallest.areaSq < minAreaSq) {
        const float area = std::sqrt(smallest.areaSq);
        needed = std::max(needed, FactorToReach(minArea, area));
        Logger::Get()->warn("Mesh {}: some vertices are below Sketchup's area threshold (area: {})", meshIndex, area);
    }
    if (needed <= 1) return 1;

    const int factor = ApplyOptions(needed, options);
    Logger::Get()->warn("Mesh {}: a scale correction of {} will be applied", meshIndex, factor);
    return factor;
}

}  // namespace Velmora
