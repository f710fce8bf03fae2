/*
 * Checks the SketchUp API helpers on a model, by drawing into it or storing in it and reading the
 * result back through the API or the helper under test. The fixture draws one small fixed shape,
 * whose edges the expectations rely on. The geometry tests work on the open model, while the
 * metadata tests fill an attribute dictionary of a material. The last test goes through a file:
 * the model is saved, edited through the skp classes, written and opened again.
 */
#include <nlohmann/json.hpp>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Conversions.h"
#include "VelmoraCore/skp/Dictionaries.h"
#include "VelmoraCore/skp/Queries.h"
#include "tests/VelmoraCore/skp/Drawing.h"

using namespace Velmora;
using namespace Velmora::SkpUtil;
using nlohmann::json;
using testing::ElementsAre;

namespace {

class SkpUtilTest : public testing::Test, protected Testing::Drawing {
protected:
    /// A soft loose edge and, if asked for, a triangle with hard ones.
    static void Draw(SUEntitiesRef entities, bool triangle) {
        // The first three points span the triangle and the fourth stands above the origin. The
        // edge from 0 to 3 shares only a corner with the triangle, so both together give four
        // edges.
        const SUPoint3D points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        OwnedGeometryInput input;
        SUGeometryInputCreate(input.Out());
        SUGeometryInputSetVertices(input, 4, points);
        SUGeometryInputAddEdge(input, 0, 3, nullptr);
        SUGeometryInputEdgeSetSoft(input, 0, true);
        if (triangle) SUGeometryInputAddFace(input, Testing::LoopOver(0, 3).Out(), nullptr);
        Require(SUEntitiesFill(entities, input, true), "cannot draw");
    }
};

}  // namespace

TEST_F(SkpUtilTest, AFailureIsLoggedAndThenPassedOrThrown) {
    const Testing::LogCapture log;
    // Error 2 is the API's answer to a reference that points at nothing. The first helper logs it
    // and returns false, the second logs the text that it also throws.
    EXPECT_FALSE(ModelRootContainsGeometry({}, true));
    EXPECT_THAT([] { GetMaterials({}); }, testing::ThrowsMessage<std::runtime_error>(
                                              "Sketchup API error (2): cannot get number of model materials"));
    EXPECT_EQ(log.Text(),
              "error: Sketchup API error 2: cannot get model entities\n"
              "error: Sketchup API error (2): cannot get number of model materials\n");
}

TEST_F(SkpUtilTest, TransformationsChangeTheirOrderOfStorage) {
    const aiMatrix4x4 matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 1);
    const SUTransformation transform = GetTransformFromAssimp(matrix);
    // Assimp keeps rows and SketchUp columns, so the translation 4, 8, 12 moves from the last
    // column to places 12 to 14.
    EXPECT_THAT(transform.values, ElementsAre(1, 5, 9, 0, 2, 6, 10, 0, 3, 7, 11, 0, 4, 8, 12, 1));
    EXPECT_EQ(GetAssimpTransformFromSU(transform), matrix);
    EXPECT_EQ(GetAssimpTransformFromSU(GetTransformIdentity()), aiMatrix4x4());
}

TEST_F(SkpUtilTest, CollectionsWithGeometryComeRootFirstAndGroupsLast) {
    SUEntitiesRef group;
    AddGroup(root, group);
    const SUEntitiesRef edgesOnly = AddComponent("edges", {}), component = AddComponent("faces", {});
    Draw(group, true);
    Draw(edgesOnly, false);
    Draw(component, true);
    // The group was added first yet comes last. Nothing has been drawn in the root so far, and the
    // flag leaves out the component that has only an edge.
    EXPECT_THAT(GetAllEntitiesCollections(model, true), ElementsAre(component, group));

    Draw(root, true);
    EXPECT_THAT(GetAllEntitiesCollections(model, false), ElementsAre(root, edgesOnly, component, group));

    EraseEntitiesGeometry(root);
    EXPECT_FALSE(ModelRootContainsGeometry(model, false));
    EXPECT_EQ(ListEntities(root, SURefType_DrawingElement, "entity").size(), 1u) << "the group stays";
}

TEST_F(SkpUtilTest, OnlySoftEdgesBecomeSmooth) {
    Draw(root, true);
    SmoothSoftenEdges(root);

    std::vector<std::pair<bool, bool>> flags;
    for (const SUEdgeRef edge : FetchList(Require, root, CountAllEdges, "count", GetAllEdges, "fetch")) {
        // New pairs start as false, and the two names refer into the vector, so they must be
        // filled before the next emplace_back can move it.
        auto& [soft, smooth] = flags.emplace_back();
        SUEdgeGetSoft(edge, &soft);
        SUEdgeGetSmooth(edge, &smooth);
    }
    const std::pair hard(false, false);
    EXPECT_THAT(flags, testing::UnorderedElementsAre(std::pair(true, true), hard, hard, hard));
}

TEST_F(SkpUtilTest, WhatIsStoredInDictionariesComesBackAsMetadata) {
    OwnedMaterial material;
    SUAttributeDictionaryRef dictionary;
    SUMaterialCreate(material.Out());
    SUEntityGetAttributeDictionary(SUMaterialToEntity(material), "data", &dictionary);

    OwnedValue value;
    SUTypedValueCreate(value.Out());
    SUAttributeDictionarySetValue(dictionary, "nothing", value);
    // The same value object is used again, and the entry stored before must stay empty.
    SUTypedValueSetInt32(value, -7);
    SUAttributeDictionarySetValue(dictionary, "number", value);
    SUdictSetBoolValue(dictionary, "flag", true);

    // Without a "UVWGenChannel" template the other two plugins are still stored.
    const std::unordered_map<std::string, json> templates{
        {"TexBitmap", R"({"name": "", "params": {"bitmap": "", "uvwgen": "", "kept": 1}})"_json},
        {"BitmapBuffer", R"({"name": "", "params": {"file": "", "color_space": 2}})"_json},
    };
    const Testing::LogCapture log;
    // Names grow from "/M" and "bump" to "/M/bumpTexBitmap" and on to
    // "/M/bumpTexBitmap/BitmapBuffer". The call succeeds although the log reports a missing
    // template.
    EXPECT_EQ(SUdictSetVRayBitmap(dictionary, templates, "/M", "bump", "é.png", true), SU_ERROR_NONE);
    EXPECT_EQ(log.Text(), "error: No UVWGenChannel V-ray template\n");

    Metadata metadata;
    ASSERT_TRUE(GetEntityMetadata(SUMaterialToEntity(material), metadata));
    const std::map<std::string, Metadata::Value> expected{
        {"nothing", {}},
        {"number", -7},
        {"flag", true},
        {"/M/bumpTexBitmap",
         R"({"name":"/M/bumpTexBitmap","params":{"bitmap":"/M/bumpTexBitmap/BitmapBuffer","kept":1,)"
         R"("uvwgen":"/M/bumpTexBitmap/UVWGenChannel"}})"},
        {"/M/bumpTexBitmap/BitmapBuffer",
         R"({"name":"/M/bumpTexBitmap/BitmapBuffer","params":{"color_space":0,"file":"é.png"}})"},
    };
    EXPECT_EQ(metadata.collections.at("data"), expected);
    EXPECT_TRUE(metadata.entryExists("data", "nothing"));
    EXPECT_FALSE(metadata.entryExists("Data", "nothing"));
}

TEST_F(SkpUtilTest, MetadataWidensNumbersAndPassesOverWhatItCannotHold) {
    // Only a file holds values of these kinds.
    OwnedMaterial material;
    SUMaterialCreate(material.Out());
    Require(SUModelAddMaterials(model, 1, material.Out()), "cannot add material");
    // The model owns the material now, so releasing it here as well would free it twice.
    material.Disown();
    const auto saved = Saved();
    skp::Dictionary& data = skp::FindOrAddDictionary(saved->materials.at(0)->dictionaries, "data");
    // 200 does not fit in a signed byte and wraps to 200 - 256 = -56.
    data.Set("byte", {static_cast<int8_t>(200)});
    data.Set("short", {int16_t{-300}});
    data.Set("float", {0.1f});
    data.Set("colour", {skp::Color{1, 2, 3}});
    data.Set("time", {skp::Time{5}});
    data.Set("vector", {math::double3{1, 2, 3}});
    data.Set("list", {skp::Value::List{{int32_t{1}}}});
    data.Set("text", {std::string("é")});
    skp::WriteSkpFile(*saved, file);

    ErrorQueue errors;
    const OwnedModel reopened = OpenModel(file, errors);
    Metadata metadata;
    ASSERT_TRUE(GetEntityMetadata(SUMaterialToEntity(GetMaterials(reopened).at(0)), metadata));
    // The colour, time, vector and list are absent here, yet the call succeeds. The float keeps
    // its own rounding when widened, so it equals 0.1f and not 0.1.
    const std::map<std::string, Metadata::Value> expected{
        {"byte", -56}, {"short", -300}, {"float", double{0.1f}}, {"text", "é"}};
    EXPECT_EQ(metadata.collections.at("data"), expected);
}
