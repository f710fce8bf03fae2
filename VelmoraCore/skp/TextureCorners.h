#pragma once

#include <cstddef>
#include <span>

#include <boost/container/static_vector.hpp>

#include "platform/math/Vector.h"

namespace Velmora::SkpUtil {

using TextureCorners = boost::container::static_vector<size_t, 4>;

/// The corners of a face whose texture coordinates are to place its texture: the first four, passing over any that
/// lies in line with two before it and so would leave the placement open.
TextureCorners PickTextureCorners(std::span<const math::double3> corners);

}  // namespace Velmora::SkpUtil
