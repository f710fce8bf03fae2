#pragma once

#include <assimp/scene.h>
#include <boost/filesystem/path.hpp>

#include "platform/math/AABB.h"
#include "platform/sketchup/include/SketchUpAPI.h"

// Light stand-ins that have a model's size. Each answers whether it was added whole; a failure is logged, and an empty
// box gets none.
namespace Velmora::SkpUtil {

/// The six faces of the box, or only its twelve edges.
bool BoundingBoxToGeometry(const math::AABB& box, SUEntitiesRef entities, bool wireframe);
bool AiSceneToBoundingBox(const aiScene& scene, SUEntitiesRef entities, bool wireframe);
bool SUModelToBoundingBox(SUModelRef model, SUEntitiesRef entities, bool wireframe);

/// The image, upright in the plane y = 0, as high as the box and as wide as its longer side. `crossed` adds it again,
/// turned a quarter about the z axis.
bool BillboardToGeometry(const math::AABB& box, SUEntitiesRef entities, const boost::filesystem::path& image,
                         bool crossed);
bool AiSceneToBillboard(const aiScene& scene, SUEntitiesRef entities, const boost::filesystem::path& image,
                        bool crossed);
bool SUModelToBillboard(SUModelRef model, SUEntitiesRef entities, const boost::filesystem::path& image, bool crossed);

}  // namespace Velmora::SkpUtil
