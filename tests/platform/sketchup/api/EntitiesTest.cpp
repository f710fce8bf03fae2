/*
 * Tests how entities collections behave when their content is erased, cleared, transformed, nested
 * and saved. A table of ways to empty a collection drives several tests: MakeEmptiable builds the
 * group or component that a row needs, the row empties it, and the test then tries old handles or
 * fills the place again. Other tests build small scenes in the root collection and compare counts,
 * bounds or normals that can be worked out by hand. Many end with Reload, so that the result must
 * also hold in a saved file, after which handles are fetched again.
 */
#include <cmath>
#include <functional>
#include <set>

#include "platform/sketchup/api/Handles.h"
#include "tests/platform/sketchup/api/ApiFixture.h"

namespace Testing::Api {
namespace {

/// Each empties a group's content, or with `unplaced` that of a component that nothing shows; with `gone` the
/// collection itself goes.
struct WayToEmpty {
    const char* name;
    // `unplaced` decides what MakeEmptiable builds. `gone` tells the tests whether the collection
    // may be filled again or has to refuse everything.
    bool unplaced, gone;
    // Gets the model, the group and the definition that holds the content. The group is a null
    // handle where `unplaced` is set, so such a row must not use it.
    std::function<void(SUModelRef, SUGroupRef, SUComponentDefinitionRef)> empty;
};

const WayToEmpty waysToEmpty[] = {
    {"erasing its face, then its edges", false, false,
     [](SUModelRef, SUGroupRef, SUComponentDefinitionRef definition) {
         const SUEntitiesRef content = Get(SUComponentDefinitionGetEntities, definition);
         // Erases a single face, so the content must hold at least one. The temporary list lives
         // until the call is over.
         EXPECT_OK(SUEntitiesErase(content, 1, Listed(content, SURefType_Face).data()));
         // Lists whatever is left and not just edges, so an instance placed beside the square is
         // erased too.
         const auto edges = Listed(content);
         EXPECT_OK(SUEntitiesErase(content, edges.size(), edges.data()));
     }},
    {"clearing it", false, false,
     [](SUModelRef, SUGroupRef, SUComponentDefinitionRef definition) {
         EXPECT_OK(SUEntitiesClear(Get(SUComponentDefinitionGetEntities, definition)));
     }},
    {"erasing its group", false, true,
     [](SUModelRef model, SUGroupRef group, SUComponentDefinitionRef) {
         // The group is erased from the root, where MakeEmptiable puts it. A group anywhere else
         // would not be an element of that collection.
         const SUEntityRef erased = SUGroupToEntity(group);
         EXPECT_OK(SUEntitiesErase(Get(SUModelGetEntities, model), 1, &erased));
     }},
    {"removing its definition", true, true,
     [](SUModelRef model, SUGroupRef, SUComponentDefinitionRef definition) {
         EXPECT_OK(SUModelRemoveComponentDefinitions(model, 1, &definition));
     }},
};

class EntitiesTest : public ModelFixture {
protected:
    static SUGroupRef AddGroup(SUEntitiesRef in) {
        SUGroupRef group;
        EXPECT_OK(SUGroupCreate(&group));
        EXPECT_OK(SUEntitiesAddGroup(in, group));
        return group;
    }

    static SUEntitiesRef Inside(SUComponentDefinitionRef definition) {
        return Get(SUComponentDefinitionGetEntities, definition);
    }

    struct Emptiable {
        SUGroupRef group;
        SUComponentDefinitionRef definition;
        SUEntitiesRef content;
    };

    /// What `way` empties, with a square in it.
    Emptiable MakeEmptiable(const WayToEmpty& way) {
        // An unplaced component has no group, so the handle stays null. Otherwise the definition
        // is the one behind the new group, which gives the rows one way to reach the content.
        const SUGroupRef group = way.unplaced ? SUGroupRef{} : AddGroup(root);
        const SUComponentDefinitionRef definition =
            way.unplaced ? AddDefinition("Box")
                         : Get(SUComponentInstanceGetDefinition, SUGroupToComponentInstance(group));
        Fill(Inside(definition), {{Square()}});
        return {group, definition, Inside(definition)};
    }

    // Gives back the result instead of expecting success, so that tests can also check refusals.
    static SUResult Erase(SUEntitiesRef from, const std::vector<SUEntityRef>& elements) {
        return SUEntitiesErase(from, elements.size(), elements.data());
    }

    SUResult TransformRoot(const std::vector<SUEntityRef>& elements, const SUTransformation& by) {
        return SUEntitiesTransform(root, elements.size(), elements.data(), &by);
    }

    // The tolerance applies to the distance between corners, not to each coordinate.
    void ExpectBounds(const double3& min, const double3& max) {
        const SUBoundingBox3D box = Get(SUEntitiesGetBoundingBox, root);
        EXPECT_THAT(double3::From(box.min), IsNear(min, 1e-9));
        EXPECT_THAT(double3::From(box.max), IsNear(max, 1e-9));
    }
};

/// Sets "note" in the entity's dictionary "notes", and gives that dictionary.
SUAttributeDictionaryRef Note(SUEntityRef entity, int32_t note) {
    SUAttributeDictionaryRef notes;
    // Adds the dictionary if the entity has none of that name, so the same call serves for a new
    // face and for one noted before.
    EXPECT_OK(SUEntityGetAttributeDictionary(entity, "notes", &notes));
    SUTypedValueRef value;
    SUTypedValueCreate(&value);
    SUTypedValueSetInt32(value, note);
    EXPECT_OK(SUAttributeDictionarySetValue(notes, "note", value));
    SUTypedValueRelease(&value);
    return notes;
}

// Each group of four is a column: x goes to (1,1,0), y to (-1,1,0), and everything moves up by 5.
// That is a turn by 45 degrees with a stretch by the square root of 2 in the plane, so (1,0,0)
// lands on (1,1,5).
const SUTransformation turnAndStretch{{1, 1, 0, 0, -1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}};

TEST_F(EntitiesTest, AFaceLeavesItsEdgesBehindAndAnEdgeTakesItsFacesAlong) {
    // Three squares in a row share two edges after welding, which makes 3 * 4 - 2 = 10 edges.
    Fill(root, {{Square()}, {Square(1, {1, 0, 0})}, {Square(1, {2, 0, 0})}});
    const auto faces = Faces(root);
    // Uses follow the outline of the middle square, so use 1 is its right edge, shared with the
    // third square, and use 3 its left edge, shared with the first.
    const auto middle = Fetch(SUFaceGetNumEdgeUses, SUFaceGetEdgeUses, faces[1]);

    const SUEntitiesRef elsewhere = Inside(AddDefinition("Elsewhere"));
    Fill(elsewhere, {{Square()}});
    // One element from another collection makes the whole call fail. The valid face before it has
    // to stay, hence still three faces.
    EXPECT_EQ(Erase(root, {SUFaceToEntity(faces[0]), Listed(elsewhere)[0]}), SU_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(Faces(root).size(), 3u);

    // Naming a face twice erases it once and is no error. Three of its edges now stand alone,
    // while the fourth still bounds the middle square.
    EXPECT_OK(Erase(root, {SUFaceToEntity(faces[0]), SUFaceToEntity(faces[0])}));
    EXPECT_EQ(Listed(root, SURefType_Face).size(), 2u);
    EXPECT_EQ(Edges(root, true).size(), 3u);
    EXPECT_THAT(Fetch(SUEdgeUseGetNumPartners, SUEdgeUseGetPartners, middle[3]), testing::IsEmpty());
    SUVector3D normal;
    EXPECT_EQ(SUFaceGetNormal(faces[0], &normal), SU_ERROR_INVALID_INPUT);

    // The right edge of the middle square bounds both faces that are left, so both go with it and
    // 9 of the 10 edges remain.
    EXPECT_OK(Erase(root, {SUEdgeToEntity(Get(SUEdgeUseGetEdge, middle[1]))}));
    EXPECT_EQ(Faces(root).size(), 0u);
    EXPECT_EQ(Edges(root).size(), 9u);

    // Filling the middle square again welds it to the edges still there and adds only the missing
    // one, which brings the count back to 10.
    Fill(root, {{Square(1, {1, 0, 0})}});
    Reload();
    EXPECT_EQ(Faces(root).size(), 1u);
    EXPECT_EQ(Edges(root).size(), 10u);
}

TEST_F(EntitiesTest, HandlesOfWhatIsErasedKeepFailingWhateverTakesItsPlace) {
    for (const WayToEmpty& way : waysToEmpty) {
        SCOPED_TRACE(way.name);
        const auto [group, definition, content] = MakeEmptiable(way);
        // Joins the square in the content, so that the handle of an instance is tested beside
        // those of geometry.
        const SUComponentInstanceRef instance = Place(AddDefinition("Part"), content);
        const SUFaceRef face = Faces(content).at(0);
        const SULoopRef loop = Get(SUFaceGetOuterLoop, face);
        const SUEdgeUseRef use = Fetch(SUFaceGetNumEdgeUses, SUFaceGetEdgeUses, face).at(0);
        const SUEdgeRef edge = Get(SUEdgeUseGetEdge, use);
        const SUVertexRef vertex = Get(SUEdgeGetStartVertex, edge);
        SUMeshHelperRef mesh;
        EXPECT_OK(SUMeshHelperCreate(&mesh, face));
        const SUAttributeDictionaryRef notes = Note(SUFaceToEntity(face), 1);

        // The same places in the same collection, and what may take the memory of one that is gone.
        way.empty(model, group, definition);
        // Runs for every row, also where `content` is gone and cannot be filled itself.
        Fill(Inside(AddDefinition("Box")), {{Square()}});
        if (!way.gone) {
            Fill(content, {{Square()}});
            // The new face gets a dictionary of the same name, so an old handle that found its way
            // by place or name would answer with it instead of failing.
            Note(SUFaceToEntity(Faces(content).at(0)), 2);
            Place(AddDefinition("Part"), content);
        }

        SUVector3D normal;
        size_t count = 0;
        SUEdgeRef edgeOfUse;
        bool flag = false;
        SUPoint3D position;
        SUTransformation transform;
        // The handles are tried only after the new content is in place. Each getter must report
        // invalid input rather than answer for a successor.
        const std::pair<const char*, SUResult> results[] = {
            {"face", SUFaceGetNormal(face, &normal)},
            {"loop", SULoopGetNumVertices(loop, &count)},
            {"edge use", SUEdgeUseGetEdge(use, &edgeOfUse)},
            {"edge", SUEdgeGetSoft(edge, &flag)},
            {"vertex", SUVertexGetPosition(vertex, &position)},
            {"mesh helper", SUMeshHelperGetNumTriangles(mesh, &count)},
            {"drawing element", SUDrawingElementGetHidden(SUFaceToDrawingElement(face), &flag)},
            {"instance", SUComponentInstanceGetTransform(instance, &transform)},
            {"dictionary", SUAttributeDictionaryGetNumKeys(notes, &count)},
        };
        for (const auto& [what, result] : results) EXPECT_EQ(result, SU_ERROR_INVALID_INPUT) << what;
        // A helper whose face is gone answers nothing, but it still has to be released by its
        // creator.
        EXPECT_OK(SUMeshHelperRelease(&mesh));
    }
    Reload();
}

TEST_F(EntitiesTest, ACollectionThatIsGoneTakesNothingAndAnswersNothing) {
    // A triangle built by hand, because Fill expects success and the calls below have to fail. A
    // refused fill does not use the input up, so it serves each round and is released at the end.
    SUGeometryInputRef input;
    SUGeometryInputCreate(&input);
    const SUPoint3D corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    SUGeometryInputSetVertices(input, 3, corners);
    SULoopInputRef loop;
    SULoopInputCreate(&loop);
    for (size_t k = 0; k < 3; ++k) SULoopInputAddVertexIndex(loop, k);
    SUGeometryInputAddFace(input, &loop, nullptr);

    for (const WayToEmpty& way : waysToEmpty) {
        if (!way.gone) continue;
        SCOPED_TRACE(way.name);
        const auto [group, definition, content] = MakeEmptiable(way);
        // Taken while the collection still lives, so that erasing and transforming get an element
        // that once belonged to it.
        const SUEntityRef face = Listed(content, SURefType_Face).at(0);
        way.empty(model, group, definition);

        // Neither this instance nor the group below is placed yet, so only the state of `content`
        // can be the reason for a refusal.
        const SUComponentInstanceRef instance = Get(SUComponentDefinitionCreateInstance, AddDefinition("Part"));
        SUGroupRef inner;
        SUGroupCreate(&inner);
        SUEntityListRef list;
        SUEntityListCreate(&list);
        const SUTransformation identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        size_t count = 0;
        SUFaceRef faces[1];
        SUEdgeRef edges[1];
        SUComponentInstanceRef instances[1];
        SUGroupRef groups[1];
        SUImageRef images[1];
        SUBoundingBox3D box;
        const std::pair<const char*, SUResult> results[] = {
            {"fill", SUEntitiesFill(content, input, true)},
            {"add instance", SUEntitiesAddInstance(content, instance, nullptr)},
            {"add group", SUEntitiesAddGroup(content, inner)},
            {"erase", SUEntitiesErase(content, 1, &face)},
            {"transform", SUEntitiesTransform(content, 1, &face, &identity)},
            {"clear", SUEntitiesClear(content)},
            {"list", SUEntitiesEntityListFill(content, SURefType_DrawingElement, list)},
            {"count faces", SUEntitiesGetNumFaces(content, &count)},
            {"faces", SUEntitiesGetFaces(content, 1, faces, &count)},
            {"count edges", SUEntitiesGetNumEdges(content, false, &count)},
            {"edges", SUEntitiesGetEdges(content, false, 1, edges, &count)},
            {"count curves", SUEntitiesGetNumCurves(content, &count)},
            {"count instances", SUEntitiesGetNumInstances(content, &count)},
            {"instances", SUEntitiesGetInstances(content, 1, instances, &count)},
            {"count groups", SUEntitiesGetNumGroups(content, &count)},
            {"groups", SUEntitiesGetGroups(content, 1, groups, &count)},
            {"count images", SUEntitiesGetNumImages(content, &count)},
            {"images", SUEntitiesGetImages(content, 1, images, &count)},
            {"bounds", SUEntitiesGetBoundingBox(content, &box)},
        };
        for (const auto& [what, result] : results) EXPECT_EQ(result, SU_ERROR_INVALID_INPUT) << what;

        // What the collection refused is still the caller's to place.
        EXPECT_OK(SUEntitiesAddInstance(root, instance, nullptr));
        EXPECT_OK(SUEntitiesAddGroup(root, inner));
        EXPECT_OK(SUEntityListRelease(&list));
    }
    EXPECT_OK(SUGeometryInputRelease(&input));
    Reload();
    // Two rows have `gone` set, and each round places one instance and one group in the root. The
    // group that a row erased must not be counted.
    EXPECT_EQ(Get(SUEntitiesGetNumInstances, root), 2u);
    EXPECT_EQ(Get(SUEntitiesGetNumGroups, root), 2u);
}

TEST_F(EntitiesTest, AStaleFaceHandleFailsHoweverOftenItsCollectionWasCleared) {
    Fill(root, {{Square()}});
    const SUFaceRef stale = Faces(root).at(0);

    // Where 2^32 - 1 clearings would have left the count, which would take too long to do.
    skp::api::Resolve(root).generation += 0xFFFF'FFFF;
    // Together with the step above this makes 2^32 clearings. A count of 32 bits would be back
    // where it was when `stale` was taken, and the handle would seem to fit the new face.
    EXPECT_OK(SUEntitiesClear(root));
    Fill(root, {{Square(2)}});
    SUVector3D normal;
    EXPECT_EQ(SUFaceGetNormal(stale, &normal), SU_ERROR_INVALID_INPUT);
}

TEST_F(EntitiesTest, PersistentIdsAreNeverGivenTwiceThoughTheCollectionIsEmptied) {
    // The group and its content are shared by the rounds, since ids have to differ across all of
    // them and not just within one.
    const SUEntitiesRef content = Get(SUGroupGetEntities, AddGroup(root));
    std::set<int64_t> given;
    for (const WayToEmpty& way : waysToEmpty) {
        // A row that removes the collection would leave nothing to fill in the next round.
        if (way.gone) continue;
        SCOPED_TRACE(way.name);
        const SUGroupRef group = Fetch(SUEntitiesGetNumGroups, SUEntitiesGetGroups, root).at(0);
        Fill(content, {{Square()}});
        // A square lists one face and four edges. The insertion reports false for an id seen
        // before, so a single repeated one fails.
        for (const SUEntityRef entity : Listed(content))
            EXPECT_TRUE(given.insert(Get(SUEntityGetPersistentID, entity)).second);
        way.empty(model, group, Get(SUComponentInstanceGetDefinition, SUGroupToComponentInstance(group)));
    }
    // The loop fills before it empties, so one more fill is needed to test the ids given after the
    // last row. With two rows that makes 15 ids.
    Fill(content, {{Square()}});
    for (const SUEntityRef entity : Listed(content))
        EXPECT_TRUE(given.insert(Get(SUEntityGetPersistentID, entity)).second);
}

TEST_F(EntitiesTest, TheDictionariesOfClearedGeometryGoWithIt) {
    SUTypedValueRef large;
    SUTypedValueCreate(&large);
    // A mebibyte of text makes a dictionary that stays behind stand out in the heap measured
    // below.
    SUTypedValueSetString(large, std::string(1 << 20, 'x').c_str());
    const auto round = [&] {
        Fill(root, {{Square()}});
        const SUEntityRef face = SUFaceToEntity(Faces(root).at(0));
        SUAttributeDictionaryRef lent;
        EXPECT_OK(SUEntityGetAttributeDictionary(face, "notes", &lent));
        EXPECT_OK(SUAttributeDictionarySetValue(lent, "text", large));
        // Listing the dictionaries has to give the same handle as asking by name.
        EXPECT_EQ(Fetch(SUEntityGetNumAttributeDictionaries, SUEntityGetAttributeDictionaries, face),
                  std::vector{lent});
        EXPECT_OK(SUEntitiesClear(root));
        size_t count = 0;
        // This dictionary came into being through the face, so its handle fails once the face is
        // cleared.
        EXPECT_EQ(SUAttributeDictionaryGetNumKeys(lent, &count), SU_ERROR_INVALID_INPUT);
    };
    // One that the caller made goes on as its handle names it.
    Fill(root, {{Square()}});
    SUAttributeDictionaryRef made;
    SUAttributeDictionaryCreate(&made, "made");
    EXPECT_OK(SUEntityAddAttributeDictionary(SUFaceToEntity(Faces(root).at(0)), made));
    EXPECT_OK(SUEntitiesClear(root));
    EXPECT_EQ(Text(SUAttributeDictionaryGetName, made), "made");

    // One round goes first, so that memory which is allocated once and then kept does not count as
    // growth. `large` is alive at both measurements and cancels out.
    round();
    const size_t heap = HeapInUse();
    for (int i = 0; i < 20; ++i) round();
    const size_t after = HeapInUse();
    SUTypedValueRelease(&large);
    SKIP_WITHOUT_HEAP_MEASURE();
    // Twenty rounds may add less than one of their texts, so not even a single dictionary may be
    // left behind.
    EXPECT_LT(after, heap + (1 << 20));
}

TEST_F(EntitiesTest, WhatIsBuiltOutsideTheModelJoinsItWithWhatUsesIt) {
    SUMaterialRef material;
    SUComponentDefinitionRef definition;
    SUGroupRef group;
    SUMaterialCreate(&material);
    SUComponentDefinitionCreate(&definition);
    SUGroupCreate(&group);
    // Neither the material nor the definition is added to the model. They are reachable only
    // through the face and through the instance in the group.
    Fill(Inside(definition), {{.outline = Square(), .material = material}});
    Place(definition, Get(SUGroupGetEntities, group));
    // The caller gives up its handles before the group is placed, so from here on only what uses
    // the two keeps them.
    EXPECT_OK(SUMaterialRelease(&material));
    EXPECT_OK(SUComponentDefinitionRelease(&definition));

    EXPECT_OK(SUEntitiesAddGroup(root, group));
    // A group has one place. Adding it a second time is refused, even to the same collection.
    EXPECT_EQ(SUEntitiesAddGroup(root, group), SU_ERROR_INVALID_ARGUMENT);
    EXPECT_OK(SUGroupRelease(&group));
    Reload();

    EXPECT_EQ(Get(SUModelGetNumGroupDefinitions, model), 1u);
    const auto materials = Fetch(SUModelGetNumMaterials, SUModelGetMaterials, model);
    const auto definitions = Fetch(SUModelGetNumComponentDefinitions, SUModelGetComponentDefinitions, model);
    // Both sides of the face use the material, yet it must be in the model exactly once, and be
    // the one the face names.
    EXPECT_THAT(materials, testing::ElementsAre(Get(SUFaceGetFrontMaterial, Faces(Inside(definitions.at(0))).at(0))));
}

TEST_F(EntitiesTest, CountsUsesThroughAllLevelsAsTheyChange) {
    // Two definitions share a name and the third is named like a numbered variant, so uses have to
    // be counted by definition and not by name.
    SUComponentDefinitionRef table = AddDefinition("Part"), leg = AddDefinition("Part"),
                             unused = AddDefinition("Part#1");
    for (int i = 0; i < 4; ++i) Place(leg, Inside(table));
    Place(leg, Inside(unused));
    Place(leg, root);
    Place(table, root);
    const SUGroupRef group = AddGroup(root);
    Place(table, Get(SUGroupGetEntities, group));
    // One leg stands in the root, four are in the table there and four in the table within the
    // group: 1 + 4 + 4 = 9. The leg in `unused` does not count, because nothing places that
    // definition.
    EXPECT_EQ(Get(SUComponentDefinitionGetNumUsedInstances, leg), 9u);
    EXPECT_EQ(Get(SUComponentDefinitionGetNumUsedInstances, unused), 0u);

    // Takes the group's table with its four legs, so 9 becomes 5.
    EXPECT_OK(Erase(root, {SUGroupToEntity(group)}));
    EXPECT_EQ(Get(SUComponentDefinitionGetNumUsedInstances, leg), 5u);

    // Removing the table's definition removes its instance from the root as well, which leaves the
    // single leg placed there.
    EXPECT_OK(SUModelRemoveComponentDefinitions(model, 1, &table));
    EXPECT_EQ(Get(SUComponentDefinitionGetNumUsedInstances, leg), 1u);
    Reload();
    EXPECT_EQ(Get(SUModelGetNumComponentDefinitions, model), 2u);
    EXPECT_EQ(Get(SUEntitiesGetNumInstances, root), 1u);
}

TEST_F(EntitiesTest, ClearingLeavesNoGroupOrImageInTheFile) {
    // Two groups deep, so clearing the root has to reach content below its direct elements.
    const SUEntitiesRef inner = Get(SUGroupGetEntities, AddGroup(Get(SUGroupGetEntities, AddGroup(root))));
    Fill(inner, {{Square()}});
    SUImageRef image;
    EXPECT_OK(SUImageCreateFromFile(&image, WriteImage(folder / "image.png").c_str()));
    EXPECT_OK(SUEntitiesAddImage(inner, image));
    // The emptying is done on a model read from a file. `inner` belongs to the old model from here
    // on.
    Reload();

    EXPECT_OK(SUEntitiesClear(root));
    EXPECT_EQ(Get(SUModelGetNumGroupDefinitions, model), 0u);
    Reload();
    // Looks at the model behind the handle, because no definition or material may remain, whether
    // it came from a group or from the image.
    EXPECT_THAT(skp::api::Resolve(model).definitions, testing::IsEmpty());
    EXPECT_THAT(skp::api::Resolve(model).materials, testing::IsEmpty());
}

TEST_F(EntitiesTest, EditingAGroupLeavesItsCopiesAlone) {
    const SUGroupRef group = AddGroup(root);
    Fill(Get(SUGroupGetEntities, AddGroup(Get(SUGroupGetEntities, group))), {{Square()}});
    // Placing the group's definition again gives a second group in the root that shares its
    // content, the nested group included.
    Place(Get(SUComponentInstanceGetDefinition, SUGroupToComponentInstance(group)), root);

    for (const SUGroupRef copy : Fetch(SUEntitiesGetNumGroups, SUEntitiesGetGroups, root)) {
        const auto nested = Fetch(SUEntitiesGetNumGroups, SUEntitiesGetGroups, Get(SUGroupGetEntities, copy));
        const SUEntitiesRef content = Get(SUGroupGetEntities, nested.at(0));
        // The first round clears its nested group. If the second copy still shared it, there would
        // be no face left to count here.
        EXPECT_EQ(Faces(content).size(), 1u);
        EXPECT_OK(SUEntitiesClear(content));
    }
    Reload();
    // Each copy now has an outer and a nested definition of its own: 2 * 2 = 4.
    EXPECT_EQ(Get(SUModelGetNumGroupDefinitions, model), 4u);
}

TEST_F(EntitiesTest, ADefinitionInsideItselfIsAFailureAndNoEndlessWalk) {
    const SUComponentDefinitionRef a = AddDefinition("A"), b = AddDefinition("B");
    Place(a, root);
    Place(b, Inside(a));
    // Closes the circle from A to B and back. Placing succeeds, and only the calls that walk the
    // nesting report it.
    Place(a, Inside(b));

    SUBoundingBox3D box;
    size_t count = 0;
    EXPECT_EQ(SUEntitiesGetBoundingBox(root, &box), SU_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(SUComponentDefinitionGetNumUsedInstances(a, &count), SU_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(SUModelSaveToFileWithVersion(model, file.c_str(), SUModelVersion_SU8), SU_ERROR_INVALID_ARGUMENT);
    // The refused save must not leave a file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(EntitiesTest, NestingMayBeDeeperThanAnyStackAndDoubleAtEveryLevel) {
    // A turn about z without stretch, as 0.6^2 + 0.8^2 = 1, so repeating it changes neither size
    // nor height.
    const SUTransformation turn{{0.6, 0.8, 0, 0, -0.8, 0.6, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    const SUComponentDefinitionRef innermost = AddDefinition("Level");
    Fill(Inside(innermost), {{Square(1, {0, 0, 3})}});
    SUComponentDefinitionRef inner = innermost;
    // Recursion over 50,000 levels could exhaust the stack, so counting, measuring and tearing
    // down have to work without it.
    for (int level = 0; level < 50'000; ++level) {
        const SUComponentDefinitionRef outer = AddDefinition("Level");
        Place(inner, Inside(outer));
        // The second placement on the 40 innermost levels doubles the paths each time. Visiting
        // each path would take 2^40 steps, so results have to be kept for each definition.
        if (level < 40) Place(inner, Inside(outer), turn);
        inner = outer;
    }
    Place(inner, root);
    EXPECT_EQ(Get(SUComponentDefinitionGetNumUsedInstances, innermost), size_t{1} << 40);
    // The square lies at height 3 and the turns leave z alone, so an exact comparison is enough.
    EXPECT_EQ(Get(SUEntitiesGetBoundingBox, root).max.z, 3);
}

TEST_F(EntitiesTest, BoundsAreTightAroundTurnedInstancesAndFollowTransformations) {
    // An empty collection succeeds with a box that is a point at the origin.
    ExpectBounds({}, {});
    const SUComponentDefinitionRef triangle = AddDefinition("Triangle");
    Fill(Inside(triangle), {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    const SUEntityRef instance = SUComponentInstanceToEntity(Place(triangle, root, turnAndStretch));
    // The corners land on (0,0,5), (1,1,5) and (-1,1,5). Turning the triangle's own box instead
    // would bring in (1,1,0), which lands on (0,2,5), and give a maximum y of 2.
    ExpectBounds({-1, 0, 5}, {1, 1, 5});

    SUTransformation scale, product;
    SUTransformationScale(&scale, 0);
    // A scale of 0 would flatten the instance to a point and cannot be undone, so it is refused
    // and the bounds stay for the next step.
    EXPECT_EQ(TransformRoot({instance}, scale), SU_ERROR_INVALID_ARGUMENT);
    SUTransformationScale(&scale, 2);
    // Listed twice, the instance is still scaled once. Applied twice, the height would be 20 and
    // not 10.
    EXPECT_OK(TransformRoot({instance, instance}, scale));
    ExpectBounds({-2, 0, 10}, {2, 2, 10});

    // The new transformation goes on the left, after the instance's own. That is why the lift of 5
    // is doubled too.
    EXPECT_OK(SUTransformationMultiply(&scale, &turnAndStretch, &product));
    EXPECT_THAT(
        Get(SUComponentInstanceGetTransform, Fetch(SUEntitiesGetNumInstances, SUEntitiesGetInstances, root).at(0))
            .values,
        testing::ElementsAreArray(product.values));
}

TEST_F(EntitiesTest, MovingOneEdgeDragsTheFacesAtItsEnds) {
    Fill(root, {{Square()}, {Square(1, {1, 0, 0})}});
    const SUEdgeRef bottomLeft = Edges(root).at(0);
    // Lowers the edge from (0,0,0) to (1,0,0) by 1. Its end at (1,0,0) is also a corner of the
    // right square.
    EXPECT_OK(TransformRoot({SUEdgeToEntity(bottomLeft)}, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1}}));
    Reload();

    // The left square tilts, and the right one, pulled at one corner, has to fold.
    ASSERT_EQ(Faces(root).size(), 3u);
    // The left square now rises from z = -1 at y = 0 to z = 0 at y = 1, so its normal is (1,0,0) x
    // (0,1,1) = (0,-1,1).
    EXPECT_THAT(NormalOf(Faces(root)[0]), IsNear(double3{0, -1, 1}.Normalized(), 1e-9));
}

TEST_F(EntitiesTest, AMirroredCylinderKeepsItsArcsOnItsVerticesAndGetsANewCamera) {
    SKIP_WITHOUT_SAMPLES();
    Open(SamplesDir() / "skp" / "v13-cylinder.skp");
    // Sends x to (0,2,0), y to (3,0,1) and keeps z, with a determinant of -6. It mirrors,
    // stretches unevenly and shears at once, so circles become ellipses.
    EXPECT_OK(TransformRoot(Listed(root), {{0, 2, 0, 0, 3, 0, 1, 0, 0, 0, 1, 0, 500, 0, 0, 1}}));
    EXPECT_FALSE(skp::api::Resolve(model).camera);
    Reload();

    EXPECT_EQ(Get(SUEntitiesGetNumCurves, root), 2u);
    const skp::Entities& entities = skp::api::Resolve(root);
    for (const skp::Edge& edge : entities.edges) {
        if (edge.curve == skp::none) continue;
        const skp::Arc& arc = entities.curves[edge.curve].arc.value();
        // Expresses the vertex in the arc's own axes, which are the rows of the inverted matrix. A
        // vertex at the centre plus the x axis gives (1,0,0).
        const double3 local =
            (entities.vertices[edge.start] - arc.center) * skp::Matrix3{{arc.xAxis, arc.yAxis, arc.normal}}.Inverse();
        // On an ellipse spanned by the two axes, local coordinates still lie on the unit circle
        // and in its plane, even when the axes are neither equal nor perpendicular.
        EXPECT_NEAR(std::hypot(local.x, local.y), 1, 1e-9);
        EXPECT_NEAR(local.z, 0, 1e-9);
        // Mirroring can leave a normal on the wrong side, so it is compared with the one that the
        // transformed axes give.
        EXPECT_THAT(arc.normal, IsNear(arc.xAxis.Cross(arc.yAxis).Normalized(), 1e-9));
    }
}

TEST_F(EntitiesTest, EveryEntityHasIdsOfItsOwn) {
    const SUGroupRef group = AddGroup(root);
    std::vector all{SUMaterialToEntity(AddMaterial("A")), SUComponentDefinitionToEntity(AddDefinition("A"))};
    for (const SUEntitiesRef entities : {root, Get(SUGroupGetEntities, group)}) {
        Fill(entities, {{Square()}});
        std::ranges::copy(Listed(entities), std::back_inserter(all));
    }

    std::set<int64_t> ids, persistentIds;
    // The second pass asks for the same ids again. An id that changed between calls would enlarge
    // the sets.
    for (int pass = 0; pass < 2; ++pass) {
        for (const SUEntityRef entity : all) {
            ids.insert(Get(SUEntityGetID, entity));
            persistentIds.insert(Get(SUEntityGetPersistentID, entity));
        }
    }
    // A material and a definition make 2, the root lists its group and a square for 6, and the
    // group's content a square for 5: 13 in all.
    EXPECT_EQ(ids.size(), 13u);
    EXPECT_EQ(persistentIds.size(), 13u);
    EXPECT_GT(*ids.begin(), 0);
}

}  // namespace
}  // namespace Testing::Api
