#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/sketchup/include/SketchUpAPI.h"
#include "tests/support/Support.h"

#define EXPECT_OK(call) EXPECT_EQ(call, SU_ERROR_NONE)

namespace Testing::Api {

using math::double2;
using math::double3;
using Points = std::vector<double3>;

/// A face to fill in. Each corner gets a vertex of its own, so that only welding connects faces.
struct FaceSpec {
    Points outline;
    std::vector<Points> holes = {};
    SUMaterialRef material = {};        ///< For both sides.
    std::vector<double2> uvs = {};      ///< Of the first corners.
    std::vector<double2> backUvs = {};  ///< Empty for those of the front.
    bool smooth = false;                ///< For all its edges.
};

/// What the mesh helper makes of a face.
struct Mesh {
    Points points, normals;
    std::vector<double2> uvs;
    std::vector<size_t> indices;

    /// The sum over the triangles, each along its own normal and as long as its area.
    double3 AreaVector() const;
    double Area() const;
};

/// Counter-clockwise seen from above.
Points Square(double size = 1, const double3& corner = {});

void Fill(SUEntitiesRef entities, const std::vector<FaceSpec>& faces);
Mesh MeshOf(SUFaceRef face);
double2 UvAt(SUFaceRef face, const double3& point, bool back = false);
double3 NormalOf(SUFaceRef face);
std::vector<SUFaceRef> Faces(SUEntitiesRef entities);
std::vector<SUEdgeRef> Edges(SUEntitiesRef entities, bool standaloneOnly = false);
std::vector<SUEntityRef> Listed(SUEntitiesRef entities, SURefType type = SURefType_DrawingElement);

template <typename Ref, typename Out>
Out Get(SUResult (*getter)(Ref, Out*), Ref ref) {
    Out value{};
    EXPECT_OK(getter(ref, &value));
    return value;
}

template <typename Ref, typename Item>
std::vector<Item> Fetch(SUResult (*count)(Ref, size_t*), SUResult (*fetch)(Ref, size_t, Item*, size_t*), Ref ref) {
    std::vector<Item> items(Get(count, ref));
    size_t fetched = 0;
    EXPECT_OK(fetch(ref, items.size(), items.data(), &fetched));
    EXPECT_EQ(fetched, items.size());
    return items;
}

/// What `getter` puts in the string that it takes last.
template <typename Getter, typename... Arguments>
std::string Text(Getter getter, Arguments... arguments) {
    SUStringRef string;
    SUStringCreate(&string);
    EXPECT_OK(getter(arguments..., &string));
    std::string text(Get(SUStringGetUTF8Length, string), '?');
    size_t copied = 0;
    EXPECT_OK(SUStringGetUTF8(string, text.size() + 1, text.data(), &copied));
    SUStringRelease(&string);
    return text;
}

MATCHER_P2(IsNear, expected, tolerance, "") {
    *result_listener << "off by " << std::sqrt((arg - expected).Dot(arg - expected));
    return (arg - expected).Dot(arg - expected) <= tolerance * tolerance;
}

/// An empty model, and a folder to save it in.
class ModelFixture : public testing::Test {
protected:
    ModelFixture();
    ~ModelFixture() override;

    SUMaterialRef AddMaterial(const char* name);
    SUMaterialRef AddTexturedMaterial(double2 tile = {10, 10});
    SUComponentDefinitionRef AddDefinition(const char* name);
    SUComponentInstanceRef Place(SUComponentDefinitionRef definition, SUEntitiesRef in,
                                 const std::optional<SUTransformation>& transform = {});

    /// Saves the model, has the file checked, and goes on with what is read back from it.
    void Reload();
    void Open(const fs::path& path);

    TemporaryFolder folder;
    const fs::path file = folder / "model.skp";
    SUModelRef model;
    SUEntitiesRef root;
};

}  // namespace Testing::Api
