/*
 * Walks the corners in order, keeping each index that passes AddsDirection against those already
 * kept, and falls back to FirstCorners when fewer than three pass.
 */
#include "VelmoraCore/skp/TextureCorners.h"

#include <algorithm>

namespace Velmora::SkpUtil {
namespace {

constexpr double minSine = 0.01;

// The squared cross product is both squared lengths times the squared sine, so no root or division
// is needed. A side of length zero counts as in line, as 0 <= 0.
bool InLine(const math::double3& a, const math::double3& b, const math::double3& c) {
    return (b - a).Cross(c - a).LengthSq() <= minSine * minSine * (b - a).LengthSq() * (c - a).LengthSq();
}

TextureCorners FirstCorners(size_t count) {
    TextureCorners first;
    while (first.size() < std::min(count, first.capacity())) first.push_back(first.size());
    return first;
}

bool AddsDirection(std::span<const math::double3> corners, const TextureCorners& picked, size_t candidate) {
    for (size_t i = 0; i < picked.size(); ++i) {
        // With one corner picked there is no pair for InLine yet, so this test alone rejects a
        // duplicate.
        if (corners[picked[i]] == corners[candidate]) return false;
        for (size_t j = 0; j < i; ++j) {
            if (InLine(corners[picked[j]], corners[picked[i]], corners[candidate])) return false;
        }
    }
    return true;
}

}  // namespace

TextureCorners PickTextureCorners(std::span<const math::double3> corners) {
    if (corners.size() <= 3) return FirstCorners(corners.size());

    TextureCorners picked;
    for (size_t k = 0; k < corners.size() && picked.size() < picked.capacity(); ++k) {
        if (AddsDirection(corners, picked, k)) picked.push_back(k);
    }
    // A sliver has no better corners to offer.
    return picked.size() >= 3 ? picked : FirstCorners(corners.size());
}

}  // namespace Velmora::SkpUtil
