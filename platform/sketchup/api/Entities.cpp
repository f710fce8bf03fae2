#include <cmath>
#include <unordered_set>

#include "platform/sketchup/api/Handles.h"
#include "platform/sketchup/model/Hierarchy.h"
#include "platform/sketchup/model/MoveVertices.h"

using namespace skp;
using namespace skp::api;

namespace {

/// Shared with its iterators, which may so outlive the list.
using EntityList = std::shared_ptr<const std::vector<SUEntityRef>>;

struct EntityListIterator {
    EntityList list;
    size_t position = 0;

    bool InRange() const { return list && position < list->size(); }
};

EntityList& ResolveList(SUEntityListRef ref) {
    return ObjectOf<EntityList>(ref, SURefType_EntityList);
}

EntityListIterator& ResolveIterator(SUEntityListIteratorRef ref) {
    return ObjectOf<EntityListIterator>(ref, SURefType_EntityListIterator);
}

template <typename Ref>
void ListFaces(Entities& entities, const auto& list) {
    for (Index i = 0; i < entities.faces.size(); ++i)
        if (!entities.faces[i].erased) list(ElementRef<Ref>(entities, i, SURefType_Face));
}

template <typename Ref>
void ListEdges(Entities& entities, bool standaloneOnly, const auto& list) {
    for (Index i = 0; i < entities.edges.size(); ++i) {
        const Edge& edge = entities.edges[i];
        if (!edge.erased && (!standaloneOnly || edge.useCount == 0)) list(ElementRef<Ref>(entities, i, SURefType_Edge));
    }
}

/// Fails unless all are elements of the collection.
std::span<const SUEntityRef> ElementsIn(const Entities& entities, size_t count, const SUEntityRef elements[]) {
    const auto ownerOf = [](SUEntityRef element) {
        if (element.type == SURefType_Face) return &ResolveFace(element).entities;
        if (element.type == SURefType_Edge) return &ResolveEdge(element).entities;
        return ResolveInstance(element).parent;
    };
    for (const SUEntityRef element : In(count, elements))
        Require(ownerOf(element) == &entities, SU_ERROR_INVALID_ARGUMENT);
    return {elements, count};
}

/// What a transformation of some elements moves, each thing once.
struct Selection {
    Selection(const Entities& entities, std::span<const SUEntityRef> elements) : vertices(entities.vertices.size()) {
        for (const SUEntityRef element : elements) {
            if (element.type == SURefType_Face) {
                for (const EdgeUse& use : entities.UsesOf(entities.faces[element.index]))
                    vertices[entities.StartOf(use)] = true;
            } else if (element.type == SURefType_Edge) {
                vertices[entities.edges[element.index].start] = vertices[entities.edges[element.index].end] = true;
            } else {
                instances.insert(&ResolveInstance(element));
            }
        }
    }

    std::vector<bool> vertices;
    std::unordered_set<Instance*> instances;
};

}  // namespace

SUResult SUEntitiesGetNumFaces(SUEntitiesRef entities, size_t* count) {
    return Call([&] {
        const Entities& source = Resolve(entities);
        Out(count) = source.faces.size() - source.erasedFaces;
    });
}

SUResult SUEntitiesGetFaces(SUEntitiesRef entities, size_t capacity, SUFaceRef faces[], size_t* count) {
    return Call([&] {
        Entities& source = Resolve(entities);
        ListFaces<SUFaceRef>(source, ListOut(capacity, faces, count));
    });
}

SUResult SUEntitiesGetNumEdges(SUEntitiesRef entities, bool standaloneOnly, size_t* count) {
    return Call([&] {
        Entities& source = Resolve(entities);
        if (standaloneOnly)
            ListEdges<SUEdgeRef>(source, true, CountOut(count));
        else
            Out(count) = source.edges.size() - source.erasedEdges;
    });
}

SUResult SUEntitiesGetEdges(SUEntitiesRef entities, bool standaloneOnly, size_t capacity, SUEdgeRef edges[],
                            size_t* count) {
    return Call([&] {
        Entities& source = Resolve(entities);
        ListEdges<SUEdgeRef>(source, standaloneOnly, ListOut(capacity, edges, count));
    });
}

SUResult SUEntitiesGetNumCurves(SUEntitiesRef entities, size_t* count) {
    return Call([&] {
        const Entities& source = Resolve(entities);
        std::vector<bool> hasEdges(source.curves.size());
        for (const Edge& edge : source.edges)
            if (!edge.erased && edge.curve != none) hasEdges[edge.curve] = true;
        Out(count) = std::count(hasEdges.begin(), hasEdges.end(), true);
    });
}

SUResult SUEntitiesGetBoundingBox(SUEntitiesRef entities, SUBoundingBox3D* box) {
    return Call([&] {
        const auto [min, max] = BoundsOf(Resolve(entities)).value_or(Box{});
        Out(box) = {As<SUPoint3D>(min), As<SUPoint3D>(max)};
    });
}

SUResult SUEntitiesErase(SUEntitiesRef entities, size_t count, const SUEntityRef elements[]) {
    return Call([&] {
        Entities& target = Resolve(entities);
        for (const SUEntityRef element : ElementsIn(target, count, elements)) {
            if (element.type == SURefType_Face)
                target.EraseFace(element.index);
            else if (element.type == SURefType_Edge)
                target.EraseEdge(element.index);
            else
                target.Erase(*static_cast<Instance*>(element.ptr));
        }

        // With the last edge gone nothing needs its place any more.
        if (target.erasedEdges > 0 && target.erasedEdges == target.edges.size()) target.ClearGeometry();
    });
}

SUResult SUEntitiesClear(SUEntitiesRef entities) {
    return Call([&] { Resolve(entities).Clear(); });
}

SUResult SUEntitiesTransform(SUEntitiesRef entities, size_t count, const SUEntityRef elements[],
                             const SUTransformation* transform) {
    return Call([&] {
        Entities& target = Resolve(entities);
        const Selection selection(target, ElementsIn(target, count, elements));
        const Transform by = TransformIn(transform);
        Require(std::isnormal(by.linear.Determinant()), SU_ERROR_INVALID_ARGUMENT);
        if (by == Transform{}) return;

        for (const Instance* instance : selection.instances)
            Require((by * instance->transform).IsFinite(), SU_ERROR_INVALID_ARGUMENT);
        MoveVertices(target, selection.vertices, by);
        for (Instance* instance : selection.instances) instance->transform = by * instance->transform;

        // The camera from the model's file would now look at where the model used to be.
        if (target.model && &target == &target.model->root) target.model->camera.reset();
    });
}

SUResult SUEntitiesEntityListFill(SUEntitiesRef entities, SURefType type, SUEntityListRef list) {
    return Call([&] {
        Entities& source = Resolve(entities);
        const auto wanted = [&](SURefType own) { return type == own || type == SURefType_DrawingElement; };
        std::vector<SUEntityRef> found;
        const auto append = [&](SUEntityRef entity) { found.push_back(entity); };
        if (wanted(SURefType_Face)) ListFaces<SUEntityRef>(source, append);
        if (wanted(SURefType_Edge)) ListEdges<SUEntityRef>(source, false, append);
        for (const auto& instance : source.instances)
            if (!instance->erased && wanted(TypeOf(*instance)))
                append(RefTo<SUEntityRef>(instance.get(), TypeOf(*instance)));
        ResolveList(list) = std::make_shared<const std::vector<SUEntityRef>>(std::move(found));
    });
}

SUResult SUEntityListCreate(SUEntityListRef* list) {
    return Create<EntityList>(list, SURefType_EntityList);
}

SUResult SUEntityListRelease(SUEntityListRef* list) {
    return Release<EntityList>(list, SURefType_EntityList);
}

SUResult SUEntityListSize(SUEntityListRef list, size_t* count) {
    return Call([&] {
        const EntityList& entities = ResolveList(list);
        Out(count) = entities ? entities->size() : 0;
    });
}

SUResult SUEntityListBegin(SUEntityListRef list, SUEntityListIteratorRef* iterator) {
    return Call([&] {
        ObjectOf<EntityListIterator>(Out(iterator), SURefType_EntityListIterator,
                                     SU_ERROR_INVALID_OUTPUT) = {ResolveList(list)};
    });
}

SUResult SUEntityListIteratorCreate(SUEntityListIteratorRef* iterator) {
    return Create<EntityListIterator>(iterator, SURefType_EntityListIterator);
}

SUResult SUEntityListIteratorRelease(SUEntityListIteratorRef* iterator) {
    return Release<EntityListIterator>(iterator, SURefType_EntityListIterator);
}

SUResult SUEntityListIteratorIsInRange(SUEntityListIteratorRef iterator, bool* inRange) {
    return Call([&] { Out(inRange) = ResolveIterator(iterator).InRange(); });
}

SUResult SUEntityListIteratorGetEntity(SUEntityListIteratorRef iterator, SUEntityRef* entity) {
    return Call([&] {
        const EntityListIterator& at = ResolveIterator(iterator);
        Require(at.InRange(), SU_ERROR_OUT_OF_RANGE);
        Out(entity) = (*at.list)[at.position];
    });
}

SUResult SUEntityListIteratorNext(SUEntityListIteratorRef iterator) {
    return Call([&] {
        EntityListIterator& at = ResolveIterator(iterator);
        Require(at.InRange(), SU_ERROR_OUT_OF_RANGE);
        ++at.position;
    });
}
