/*
 * Checks the model as a whole through the C API: result codes for misuse, the bounds between two
 * models, attribute dictionaries, settings and the report of content that is not carried. Tests
 * that concern the file set values, call Reload and read them from the new model, partly through
 * the C API and partly from the object that Resolve gives. The last test compares vectors and
 * needs no model.
 */
#include "platform/sketchup/api/Handles.h"
#include "tests/platform/sketchup/api/ApiFixture.h"

namespace Testing::Api {
namespace {

// Adds one typed value that a test can fill again and again. It is created before the test body
// and released before the model fixture is taken down.
class ModelsTest : public ModelFixture {
protected:
    ModelsTest() { SUTypedValueCreate(&value); }
    ~ModelsTest() override { SUTypedValueRelease(&value); }

    SUTypedValueRef value;
};

// The codes tell apart what is wrong: an empty handle or one of another kind, a null pointer for
// input or for output, an output string that was never created, and an argument of the right type
// with an unusable value.
TEST_F(ModelsTest, MisuseGivesResultCodes) {
    const SUMaterialRef material = AddMaterial("A");
    const SUEntityRef entity = SUMaterialToEntity(material);
    // A value no call here would produce, so that the check after the failed calls shows they did
    // not write to it.
    size_t count = 7;
    int32_t id = 0;
    SUStringRef notCreated;
    SUModelRef noModel;
    const SUTransformation noWeight{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}};

    EXPECT_EQ(SUEntitiesGetNumFaces({}, &count), SU_ERROR_INVALID_INPUT);
    EXPECT_EQ(SUEntitiesGetNumGroups({}, &count), SU_ERROR_INVALID_INPUT);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(SUEntityGetID({}, &id), SU_ERROR_INVALID_INPUT);
    EXPECT_EQ(SUModelRelease(&noModel), SU_ERROR_INVALID_INPUT);
    EXPECT_EQ(SUEntitiesErase(root, 1, &entity), SU_ERROR_INVALID_INPUT);
    // The conversions through an entity let a definition pass as a material, so the kind has to be
    // checked when the handle is used.
    EXPECT_EQ(SUMaterialSetName(SUMaterialFromEntity(SUComponentDefinitionToEntity(AddDefinition("A"))), "B"),
              SU_ERROR_INVALID_INPUT);
    EXPECT_EQ(SUMaterialSetName(material, nullptr), SU_ERROR_NULL_POINTER_INPUT);
    EXPECT_EQ(SUMaterialGetName(material, &notCreated), SU_ERROR_INVALID_OUTPUT);
    EXPECT_EQ(SUMaterialCreate(nullptr), SU_ERROR_NULL_POINTER_OUTPUT);
    EXPECT_EQ(SUModelGetMaterials(model, 1, nullptr, &count), SU_ERROR_NULL_POINTER_OUTPUT);
    EXPECT_EQ(SUComponentInstanceSetTransform(Place(AddDefinition("B"), root), &noWeight), SU_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(SUModelCreateFromFile(&noModel, file.c_str()), SU_ERROR_SERIALIZATION);
    EXPECT_EQ(SUModelSaveToFileWithVersion(model, (folder / "no" / "folder.skp").c_str(), SUModelVersion_SU8),
              SU_ERROR_SERIALIZATION);

    // Two materials now face an array of one. The call fills what fits and reports the number
    // written, not the number there are.
    AddMaterial("One too many for the array");
    SUMaterialRef first;
    EXPECT_OK(SUModelGetMaterials(model, 1, &first, &count));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(first, material);
}

TEST_F(ModelsTest, AnotherModelsMaterialIsNeitherAddedNorSaved) {
    const SUMaterialRef material = AddMaterial("Mine");
    SUModelRef other;
    SUModelCreate(&other);
    EXPECT_EQ(SUModelAddMaterials(other, 1, &material), SU_ERROR_INVALID_ARGUMENT);
    // Filling accepts the other model's material; saving is where it is refused.
    Fill(Get(SUModelGetEntities, other), {{.outline = Square(), .material = material}});
    EXPECT_EQ(SUModelSaveToFileWithVersion(other, file.c_str(), SUModelVersion_SU8), SU_ERROR_INVALID_ARGUMENT);
    SUModelRelease(&other);
}

TEST_F(ModelsTest, DictionariesStayWithEveryKindOfEntityThroughAFile) {
    Fill(root, {{Square()}});
    Place(AddDefinition("A"), root);
    AddMaterial("A");
    // Collects the handles anew on each call, since those from before the reload are of no use
    // after it. The order must be the same both times, because each owner is recognised by the
    // number stored under its position.
    const auto owners = [&] {
        std::vector all = Listed(root);
        all.push_back(SUMaterialToEntity(Fetch(SUModelGetNumMaterials, SUModelGetMaterials, model).at(0)));
        all.push_back(SUComponentDefinitionToEntity(
            Fetch(SUModelGetNumComponentDefinitions, SUModelGetComponentDefinitions, model).at(0)));
        return all;
    };
    for (int32_t i = 0; const SUEntityRef owner : owners()) {
        SUAttributeDictionaryRef created, found;
        SUAttributeDictionaryCreate(&created, "Data");
        EXPECT_OK(SUEntityAddAttributeDictionary(owner, created));
        SUTypedValueSetString(value, "replaced");
        // Written through one handle and cleared through the other: both stand for the same
        // dictionary, so the count of keys read through `created` drops to 0.
        EXPECT_OK(SUAttributeDictionarySetValue(created, "number", value));

        EXPECT_OK(SUEntityGetAttributeDictionary(owner, "Data", &found));
        EXPECT_OK(SUAttributeDictionarySetValue(found, "other", value));
        // A cleared one keeps its place and its handles.
        EXPECT_OK(SUAttributeDictionaryClear(found));
        EXPECT_EQ(Get(SUAttributeDictionaryGetNumKeys, created), 0u);
        SUTypedValueSetInt32(value, i++);
        EXPECT_OK(SUAttributeDictionarySetValue(found, "number", value));
        EXPECT_EQ(SUAttributeDictionarySetValue(found, "", value), SU_ERROR_INVALID_ARGUMENT);

        // A removed one is gone at once, and its handle still takes what is stored through it.
        SUAttributeDictionaryRef removed;
        // Asking for a name that is not there yet creates the dictionary, which is why this
        // succeeds and there is something to remove.
        EXPECT_OK(SUEntityGetAttributeDictionary(owner, "Removed", &removed));
        EXPECT_OK(SUEntityRemoveAttributeDictionary(owner, removed));
        EXPECT_EQ(SUEntityRemoveAttributeDictionary(owner, removed), SU_ERROR_INVALID_ARGUMENT);
        EXPECT_OK(SUAttributeDictionarySetValue(removed, "number", value));
        // Just "Data" is left: storing through the removed handle did not bring its dictionary
        // back to the owner.
        EXPECT_EQ(Get(SUEntityGetNumAttributeDictionaries, owner), 1u);
    }
    Reload();

    for (int32_t i = 0; const SUEntityRef owner : owners()) {
        const auto dictionaries = Fetch(SUEntityGetNumAttributeDictionaries, SUEntityGetAttributeDictionaries, owner);
        ASSERT_EQ(dictionaries.size(), 1u);
        EXPECT_EQ(Text(SUAttributeDictionaryGetName, dictionaries[0]), "Data");
        EXPECT_EQ(Get(SUAttributeDictionaryGetNumKeys, dictionaries[0]), 1u);
        EXPECT_EQ(SUAttributeDictionaryGetValue(dictionaries[0], "other", &value), SU_ERROR_NO_DATA);
        EXPECT_OK(SUAttributeDictionaryGetValue(dictionaries[0], "number", &value));
        EXPECT_EQ(Get(SUTypedValueGetType, value), SUTypedValueType_Int32);
        EXPECT_EQ(Get(SUTypedValueGetInt32, value), i++);
    }
}

TEST_F(ModelsTest, SettingsReachTheFile) {
    EXPECT_OK(SUModelSetName(model, "Stuhl 椅子"));
    SUOptionsProviderRef units;
    EXPECT_OK(SUOptionsManagerGetOptionsProviderByName(Get(SUModelGetOptionsManager, model), "UnitsOptions", &units));
    SUTypedValueSetInt32(value, 4);
    EXPECT_OK(SUOptionsProviderSetValue(units, "LengthUnit", value));
    SUTypedValueSetBool(value, false);
    EXPECT_OK(SURenderingOptionsSetValue(Get(SUModelGetRenderingOptions, model), "DrawSilhouettes", value));
    const SUComponentBehavior billboard{.alwaysFaceCamera = true};
    EXPECT_OK(SUComponentDefinitionSetBehavior(AddDefinition("Billboard"), &billboard));
    Reload();

    // Taken after the reload, so that it is the model read from the file.
    skp::Model& read = skp::api::Resolve(model);
    EXPECT_EQ(Text(SUModelGetName, model), "Stuhl 椅子");
    EXPECT_EQ(std::get<int32_t>(skp::FindDictionary(read.options, "UnitsOptions")->Find("LengthUnit")->data), 4);
    EXPECT_FALSE(read.drawSilhouettes);
    EXPECT_TRUE(read.definitions.at(0)->behavior.alwaysFacesCamera);
    EXPECT_FALSE(read.definitions.at(0)->behavior.shadowsFaceSun);
}

TEST_F(ModelsTest, NamesWhatItDoesNotCarry) {
    EXPECT_EQ(Text(SUModelGetUncarriedContent, model), "");
    // Set directly on the object. A kind with a count of 0 is passed over, and a count of 1 takes
    // the singular.
    skp::api::Resolve(model).uncarried = {
        {skp::Uncarried::Scene, 2}, {skp::Uncarried::Text, 0}, {skp::Uncarried::SectionPlane, 1}};
    EXPECT_EQ(Text(SUModelGetUncarriedContent, model), "2 scenes, 1 section plane");
}

TEST(VectorTest, DirectionsAreTheSameDespiteRoundingButNotWhenOpposedOrAbsent) {
    const SUVector3D diagonal{1, 1, 1};
    // The first pair is about 0.00008 radians apart and passes, the third about 0.005 and does
    // not, so the tolerance lies between them. Opposed vectors are parallel as well, so a cross
    // product alone would not tell them from equal ones.
    const std::pair<SUVector3D, bool> cases[] = {
        {{0.5774, 0.5773, 0.5774}, true}, {{9, 9, 9}, true}, {{1, 1, 1.01}, false}, {{-1, -1, -1}, false}, {{}, false}};
    for (const auto& [other, expected] : cases) {
        // Starts out wrong, so a call that succeeds without writing its result fails the check.
        bool same = !expected;
        EXPECT_OK(SUVector3DIsSameDirectionAs(&diagonal, &other, &same));
        EXPECT_EQ(same, expected) << other.z;
    }
}

}  // namespace
}  // namespace Testing::Api
