/*
 * Reads lists and handles out of a SketchUp model, and erases or smooths what a collection holds.
 * Failure handling is chosen by passing a reporter: Require throws, while Check logs and lets the
 * code go on, as the yes-or-no questions and SmoothSoftenEdges need. FetchList pairs a counting
 * call with a fetching one. ForEachEntitiesCollection joins both styles: it asks a question first
 * and then fetches the collection with Require.
 */
#include "VelmoraCore/skp/Queries.h"

#include <algorithm>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Conversions.h"

namespace Velmora::SkpUtil {
namespace {

// `report` sets what a failure does, so one body serves both GetModelEntities, which throws, and
// ModelRootContainsGeometry, which only logs.
SUEntitiesRef ModelEntities(Report report, SUModelRef model) {
    SUEntitiesRef entities;
    report(SUModelGetEntities(model, &entities), "cannot get model entities");
    return entities;
}

SUEntitiesRef DefinitionEntities(Report report, SUComponentDefinitionRef definition) {
    SUEntitiesRef entities;
    report(SUComponentDefinitionGetEntities(definition, &entities), "cannot get definition entities");
    return entities;
}

template <typename Element>
void EraseAll(SUEntitiesRef entities, const std::vector<Element>& elements, SUEntityRef (*toEntity)(Element),
              std::string_view failure) {
    // With nothing to erase the API is not called at all, as it would get a count of 0 and
    // possibly a null array.
    if (elements.empty()) return;
    std::vector<SUEntityRef> list(elements.size());
    std::ranges::transform(elements, list.begin(), toEntity);
    Require(SUEntitiesErase(entities, list.size(), list.data()), failure);
}

}  // namespace

std::vector<SUMaterialRef> GetMaterials(SUModelRef model) {
    return FetchList(Require, model, SUModelGetNumMaterials, "cannot get number of model materials",
                     SUModelGetMaterials, "cannot get model materials");
}

std::vector<SUComponentDefinitionRef> GetComponentDefinitions(SUModelRef model) {
    return FetchList(Require, model, SUModelGetNumComponentDefinitions, "cannot get number of component definitions",
                     SUModelGetComponentDefinitions, "cannot get component definitions");
}

std::vector<SUComponentDefinitionRef> GetAllDefinitions(SUModelRef model) {
    auto definitions = GetComponentDefinitions(model);
    const auto groups =
        FetchList(Require, model, SUModelGetNumGroupDefinitions, "cannot get number of group definitions",
                  SUModelGetGroupDefinitions, "cannot get group definitions");
    definitions.insert(definitions.end(), groups.begin(), groups.end());
    return definitions;
}

SUEntitiesRef GetModelEntities(SUModelRef model) {
    return ModelEntities(Require, model);
}

SUEntitiesRef GetDefinitionEntities(SUComponentDefinitionRef definition) {
    return DefinitionEntities(Require, definition);
}

std::vector<SUFaceRef> GetFaces(SUEntitiesRef entities) {
    return FetchList(Require, entities, SUEntitiesGetNumFaces, "cannot get face count", SUEntitiesGetFaces,
                     "cannot get faces");
}

std::vector<SUEntityRef> ListEntities(SUEntitiesRef entities, SURefType type, const std::string& noun) {
    Owned<SUEntityListRef, SUEntityListRelease> list;
    size_t size = 0;
    Require(SUEntityListCreate(list.Out()), "cannot create " + noun + " list");
    Require(SUEntitiesEntityListFill(entities, type, list), "cannot get fill " + noun + " list");
    Require(SUEntityListSize(list, &size), "cannot get " + noun + " list size");

    // List and iterator are released on every way out, throws included, and the iterator, declared
    // later, goes first.
    Owned<SUEntityListIteratorRef, SUEntityListIteratorRelease> iterator;
    Require(SUEntityListIteratorCreate(iterator.Out()), "cannot create " + noun + " list iterator");
    SUEntityListBegin(list, iterator.Out());

    const std::string cannotGet = "cannot get " + noun + " from " + noun + " list iterator";
    std::vector<SUEntityRef> found;
    found.reserve(size);
    for (bool inRange; SUEntityListIteratorIsInRange(iterator, &inRange) == SU_ERROR_NONE && inRange;) {
        // The API writes straight into the new slot. If it fails, the throw discards the whole
        // list, so no caller sees an unfilled entry.
        Require(SUEntityListIteratorGetEntity(iterator, &found.emplace_back()), cannotGet);
        SUEntityListIteratorNext(iterator);
    }
    return found;
}

bool EntitiesContainGeometry(SUEntitiesRef entities, bool countFaces) {
    // Starting at 0 makes a call that fails without writing read as no geometry. A collection with
    // loose edges alone gives true without `countFaces` and false with it.
    size_t count = 0;
    (countFaces ? SUEntitiesGetNumFaces : CountAllEdges)(entities, &count);
    return count != 0;
}

bool ModelRootContainsGeometry(SUModelRef model, bool countFaces) {
    return EntitiesContainGeometry(ModelEntities(Check, model), countFaces);
}

bool DefinitionContainsGeometry(SUComponentDefinitionRef definition, bool countFaces) {
    return EntitiesContainGeometry(DefinitionEntities(Check, definition), countFaces);
}

// Looks at what the definition holds directly; geometry inside nested instances or groups does not
// count.
bool InstanceContainsGeometry(SUComponentInstanceRef instance, bool countFaces) {
    SUComponentDefinitionRef definition;
    Check(SUComponentInstanceGetDefinition(instance, &definition), "cannot get instance definition");
    return DefinitionContainsGeometry(definition, countFaces);
}

namespace {

/// Calls `visit(entities, owner)` for each collection that holds geometry, the root's owner being 0.
template <typename Visitor>
void ForEachEntitiesCollection(SUModelRef model, bool countFaces, Visitor visit) {
    // When counting faces, a root without any, a definition with ID 7 that has some and one with
    // ID 9 that has none lead to a single visit, with owner 7.
    if (ModelRootContainsGeometry(model, countFaces)) visit(GetModelEntities(model), 0);
    for (const SUComponentDefinitionRef definition : GetAllDefinitions(model)) {
        if (DefinitionContainsGeometry(definition, countFaces)) {
            visit(GetDefinitionEntities(definition), GetDefinitionEntityID(definition));
        }
    }
}

}  // namespace

// Shares its walk with GetAllEntitiesCollectionOwners, so entry i of both lists describes the same
// collection, provided the model and `countFaces` are the same for both calls.
std::vector<SUEntitiesRef> GetAllEntitiesCollections(SUModelRef model, bool countFaces) {
    std::vector<SUEntitiesRef> collections;
    ForEachEntitiesCollection(model, countFaces,
                              [&](SUEntitiesRef entities, int32_t) { collections.push_back(entities); });
    return collections;
}

std::vector<int32_t> GetAllEntitiesCollectionOwners(SUModelRef model, bool countFaces) {
    std::vector<int32_t> owners;
    ForEachEntitiesCollection(model, countFaces, [&](SUEntitiesRef, int32_t owner) { owners.push_back(owner); });
    return owners;
}

bool EraseEntitiesGeometry(SUEntitiesRef entities) {
    // The edges are fetched after the faces are erased, so their list names just those still
    // there. If erasing the edges throws, the faces are already gone.
    EraseAll(entities, GetFaces(entities), SUFaceToEntity, "cannot erase faces");
    EraseAll(entities,
             FetchList(Require, entities, CountAllEdges, "cannot get edge count", GetAllEdges, "cannot get edges"),
             SUEdgeToEntity, "cannot erase edges");
    return true;
}

bool SmoothSoftenEdges(SUEntitiesRef entities) {
    const auto edges =
        FetchList(Check, entities, CountAllEdges, "cannot get edges count", GetAllEdges, "cannot get number edges");
    for (const SUEdgeRef edge : edges) {
        // Starting as false means that an edge whose softness cannot be read is left as it is, and
        // the loop goes on with the next one.
        bool soft = false;
        Check(SUEdgeGetSoft(edge, &soft), "cannot get edge softness");
        if (soft) Check(SUEdgeSetSmooth(edge, true), "cannot smooth edge");
    }
    return true;
}

}  // namespace Velmora::SkpUtil
