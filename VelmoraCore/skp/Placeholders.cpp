#include "VelmoraCore/skp/Placeholders.h"

#include <algorithm>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/util/Transforms.h"
#include "apputil/Logger.h"

namespace fs = boost::filesystem;

namespace Velmora::SkpUtil {
namespace {

bool AddEdges(SUGeometryInputRef input, const math::Polyhedron& shape) {
    return std::ranges::all_of(shape.EdgeIndices(), [&](const std::pair<int, int>& edge) {
        return Check(SUGeometryInputAddEdge(input, edge.first, edge.second, nullptr),
                     "cannot add edge to bbox geometry input");
    });
}

bool AddFaces(SUGeometryInputRef input, const math::Polyhedron& shape) {
    return std::ranges::all_of(shape.faces, [&](const std::vector<int>& corners) {
        OwnedLoopInput loop;
        if (!Check(SULoopInputCreate(loop.Out()), "cannot create bbox loop input")) return false;
        for (const int corner : corners) {
            if (!Check(SULoopInputAddVertexIndex(loop, corner), "cannot add vertex index to bbox loop")) return false;
        }
        // On success the API deallocates the loop itself, which is why it gets the address of the
        // owner's handle rather than a copy.
        return Check(SUGeometryInputAddFace(input, loop.Out(), nullptr), "cannot add face to bbox geometry input");
    });
}

/// Stands the image up along `across`, a horizontal unit vector. `noun` names it in the texts of failures.
bool AddImage(const math::AABB& box, SUEntitiesRef entities, const fs::path& file, math::double2 across,
              const std::string& noun) {
    OwnedImage image;
    if (!Check(SUImageCreateFromFile(image.Out(), file.c_str()), "cannot create " + noun + " from file")) return false;
    // Starting at 1 keeps the divisions below defined if the call writes nothing.
    double width = 1, height = 1;
    SUImageGetDimensions(image, &width, &height);

    const math::float3 size = box.Size();
    // Dividing by the image's own size turns the wanted size into a scale: for a box of 4 by 2 by
    // 3 and an image 2 wide and 1.5 high, both scales are 2. The matrix below is written column by
    // column: width axis, height axis along z, their normal, origin.
    const math::double2 side = across * (std::max(size.x, size.y) / width);
    // Both images start from the x minimum, the second being the first turned about the z axis:
    // with a minimum of -2 they start at (-2, 0) and (0, -2).
    const math::double2 start = across * box.minPoint.x;
    // clang-format off
    const SUTransformation transform{{
        side.x,   side.y,    0,               0,
        0,        0,         size.z / height, 0,
        across.y, -across.x, 0,               0,
        start.x,  start.y,   box.minPoint.z,  1,
    }};
    // clang-format on
    return Check(SUImageSetTransform(image, &transform), "cannot set " + noun + " transformation") &&
           Check(SUEntitiesAddImage(entities, image), "cannot add " + noun + " to entities");
}

}  // namespace

bool BoundingBoxToGeometry(const math::AABB& box, SUEntitiesRef entities, bool wireframe) {
    if (box.IsEmpty()) return false;

    const math::Polyhedron shape = box.ToPolyhedron();
    std::vector<SUPoint3D> corners;
    for (const math::float3& corner : shape.vertices) corners.push_back({corner.x, corner.y, corner.z});

    OwnedGeometryInput input;
    // The vertices go in first because edges and faces refer to them by index. Nothing reaches
    // `entities` before SUEntitiesFill, so a failure while the input is being built leaves the
    // collection as it was.
    return Check(SUGeometryInputCreate(input.Out()), "cannot create bbox geometry input") &&
           Check(SUGeometryInputSetVertices(input, corners.size(), corners.data()), "cannot set bbox input vertices") &&
           (wireframe ? AddEdges(input, shape) : AddFaces(input, shape)) &&
           Check(SUEntitiesFill(entities, input, true), "cannot add bbox to SU model");
}

bool AiSceneToBoundingBox(const aiScene& scene, SUEntitiesRef entities, bool wireframe) {
    return BoundingBoxToGeometry(Utils::BoundingBoxFromAiScene(scene), entities, wireframe);
}

bool SUModelToBoundingBox(SUModelRef model, SUEntitiesRef entities, bool wireframe) {
    return BoundingBoxToGeometry(Utils::BoundingBoxFromSUModel(model), entities, wireframe);
}

bool BillboardToGeometry(const math::AABB& box, SUEntitiesRef entities, const fs::path& image, bool crossed) {
    if (!fs::exists(image)) {
        BrennickUtil::Logger::Get()->error("Cannot find {}", image);
        return false;
    }
    // If only the second image fails, the result is false, yet the first one stays in the
    // collection.
    return !box.IsEmpty() && AddImage(box, entities, image, {1, 0}, "billboard image") &&
           (!crossed || AddImage(box, entities, image, {0, 1}, "billboard image2"));
}

bool AiSceneToBillboard(const aiScene& scene, SUEntitiesRef entities, const fs::path& image, bool crossed) {
    return BillboardToGeometry(Utils::BoundingBoxFromAiScene(scene), entities, image, crossed);
}

bool SUModelToBillboard(SUModelRef model, SUEntitiesRef entities, const fs::path& image, bool crossed) {
    return BillboardToGeometry(Utils::BoundingBoxFromSUModel(model), entities, image, crossed);
}

}  // namespace Velmora::SkpUtil
