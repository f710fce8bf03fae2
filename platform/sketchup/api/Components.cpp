/*
 * Serves the SU functions for component definitions and for what places them: component instances,
 * groups and images. All three placed kinds are an Instance that points to a shared Definition, so
 * templates over the handle type do the common work. A new instance is loose and belongs to the
 * caller's handle until AddInstance moves it into a collection. Counting and fetching run the same
 * filter, so their answers agree as long as the geometry does not change in between.
 */
#include "platform/sketchup/api/Handles.h"
#include "platform/sketchup/model/Hierarchy.h"
#include "platform/sketchup/model/Pictures.h"

using namespace skp;
using namespace skp::api;

namespace {

/// An image apart from any model: a texture whose tile has the size of the untransformed image.
using ImageRep = std::optional<Texture>;

// The new instance has nothing but its definition to tell its kind by, so the definition has to be
// set, kind included, before TypeOf is asked.
template <typename Tag>
void CreateInstance(SURef<Tag>* ref, std::shared_ptr<Definition> definition) {
    const auto instance = std::make_shared<Instance>();
    instance->definition = std::move(definition);
    Loose::Create(ref, TypeOf(*instance), instance);
}

template <typename Tag>
SUResult GetTransform(SURef<Tag> instance, SUTransformation* transform) {
    return Call([&] { Out(transform) = ToSU(ResolveInstance(instance).transform); });
}

template <typename Tag>
SUResult SetTransform(SURef<Tag> instance, const SUTransformation* transform) {
    // TransformIn throws for a null pointer or non-finite numbers before anything is assigned, so
    // the old transform survives a refused one.
    return Call([&] { ResolveInstance(instance).transform = TransformIn(transform); });
}

template <typename Tag>
void AddInstance(SUEntitiesRef entities, SURef<Tag> ref) {
    Entities& target = Resolve(entities);
    const Instance& instance = ResolveInstance(ref);
    const Entities& content = instance.definition->entities;
    // Models are compared when both sides have one. A definition outside any model, or a target
    // outside one, is no obstacle.
    const bool foreign = content.model && target.model && content.model != target.model;
    // An instance has one parent at most, so one that is already placed is refused. So is one
    // whose definition is erased, or whose definition owns the very collection it would go into,
    // since it would then contain itself.
    Require(!instance.parent && !content.erased && &content != &target && !foreign, SU_ERROR_INVALID_ARGUMENT);
    // Take passes ownership from the caller's handle to the collection. It comes after the checks,
    // so a refused instance remains the caller's to release.
    target.Add(std::static_pointer_cast<Instance>(Loose::Take(ref.ptr)));
}

// `list` is either a CountOut or a ListOut, which keeps the two calls of "count, then fetch" to
// the same choice: not erased, and of the type asked for.
template <typename Ref>
void ListInstances(const Entities& entities, SURefType type, const auto& list) {
    for (const auto& instance : entities.instances)
        if (!instance->erased && TypeOf(*instance) == type) list(RefTo<Ref>(instance.get(), type));
}

SUResult CountInstances(SUEntitiesRef ref, SURefType type, size_t* count) {
    return Call([&] {
        const Entities& entities = Resolve(ref);
        // The handle type does not matter here, as CountOut ignores what it is given.
        ListInstances<SUEntityRef>(entities, type, CountOut(count));
    });
}

template <typename Ref>
SUResult GetInstances(SUEntitiesRef ref, SURefType type, size_t capacity, Ref instances[], size_t* count) {
    return Call([&] {
        const Entities& entities = Resolve(ref);
        ListInstances<Ref>(entities, type, ListOut(capacity, instances, count));
    });
}

// Measured in the definition's own coordinates, before the instance's transform: a box from (1, 1)
// to (5, 4) gives 4 by 3. A definition without bounds ends the call with SU_ERROR_NO_DATA.
double2 UntransformedSize(const Instance& image) {
    const std::optional<Box> box = BoundsOf(image.definition->entities);
    Require(box.has_value(), SU_ERROR_NO_DATA);
    return {box->max.x - box->min.x, box->max.y - box->min.y};
}

}  // namespace

SUResult SUComponentDefinitionCreate(SUComponentDefinitionRef* definition) {
    return Call([&] { Loose::Create(definition, SURefType_ComponentDefinition, std::make_shared<Definition>()); });
}

SUResult SUComponentDefinitionRelease(SUComponentDefinitionRef* definition) {
    return Loose::Release(definition);
}

SUEntityRef SUComponentDefinitionToEntity(SUComponentDefinitionRef definition) {
    return View<SUEntityRef>(definition);
}

SUResult SUComponentDefinitionSetName(SUComponentDefinitionRef definition, const char* name) {
    return Call([&] {
        Definition& named = Resolve(definition);
        // The collection's model pointer tells whether the definition belongs to a model. If so,
        // the change of name is left to the model.
        if (Model* model = named.entities.model)
            model->Rename(named, TextIn(name));
        else
            named.name = TextIn(name);
    });
}

SUResult SUComponentDefinitionSetBehavior(SUComponentDefinitionRef definition, const SUComponentBehavior* behavior) {
    return Call([&] {
        // The input is checked before the definition is touched. The fields are copied one by one,
        // so whatever else Behavior holds keeps its value.
        const SUComponentBehavior& given = In(behavior);
        Behavior& changed = Resolve(definition).behavior;
        changed.cutsOpening = given.cutsOpening;
        changed.alwaysFacesCamera = given.alwaysFaceCamera;
        changed.shadowsFaceSun = given.shadowsFaceSun;
    });
}

SUResult SUComponentDefinitionGetEntities(SUComponentDefinitionRef definition, SUEntitiesRef* entities) {
    return Call([&] { Out(entities) = RefTo(&Resolve(definition).entities); });
}

SUResult SUComponentDefinitionGetNumUsedInstances(SUComponentDefinitionRef definition, size_t* count) {
    return Call([&] {
        const Definition& asked = Resolve(definition);
        // Uses are counted by the model, so a definition outside any model reports 0 even if loose
        // instances of it exist.
        Out(count) = asked.entities.model ? asked.entities.model->CountUses(asked) : 0;
    });
}

SUResult SUComponentDefinitionCreateInstance(SUComponentDefinitionRef definition, SUComponentInstanceRef* instance) {
    // The instance shares ownership of the definition and keeps it alive. This relies on
    // definitions being held by a shared_ptr, as those from make_shared are; shared_from_this
    // throws for one that is not.
    return Call([&] { CreateInstance(instance, Resolve(definition).shared_from_this()); });
}

SUResult SUComponentInstanceRelease(SUComponentInstanceRef* instance) {
    return Loose::Release(instance);
}

SUEntityRef SUComponentInstanceToEntity(SUComponentInstanceRef instance) {
    return View<SUEntityRef>(instance);
}

SUDrawingElementRef SUComponentInstanceToDrawingElement(SUComponentInstanceRef instance) {
    return View<SUDrawingElementRef>(instance);
}

SUResult SUComponentInstanceGetDefinition(SUComponentInstanceRef instance, SUComponentDefinitionRef* definition) {
    return Call([&] { Out(definition) = RefTo(ResolveInstance(instance).definition.get()); });
}

SUResult SUComponentInstanceGetName(SUComponentInstanceRef instance, SUStringRef* name) {
    return Call([&] { TextOut(name) = ResolveInstance(instance).name; });
}

SUResult SUComponentInstanceGetTransform(SUComponentInstanceRef instance, SUTransformation* transform) {
    return GetTransform(instance, transform);
}

SUResult SUComponentInstanceSetTransform(SUComponentInstanceRef instance, const SUTransformation* transform) {
    return SetTransform(instance, transform);
}

SUResult SUGroupCreate(SUGroupRef* group) {
    return Call([&] {
        const auto definition = std::make_shared<Definition>();
        // Has to come before CreateInstance, which derives the type of the handle from the
        // definition.
        definition->kind = Definition::Kind::Group;
        CreateInstance(group, definition);
    });
}

SUResult SUGroupRelease(SUGroupRef* group) {
    return Loose::Release(group);
}

SUEntityRef SUGroupToEntity(SUGroupRef group) {
    return View<SUEntityRef>(group);
}

SUDrawingElementRef SUGroupToDrawingElement(SUGroupRef group) {
    return View<SUDrawingElementRef>(group);
}

SUComponentInstanceRef SUGroupToComponentInstance(SUGroupRef group) {
    return View<SUComponentInstanceRef>(group);
}

SUGroupRef SUGroupFromDrawingElement(SUDrawingElementRef element) {
    return ViewIf<SUGroupRef>(element, SURefType_Group);
}

SUResult SUGroupSetName(SUGroupRef group, const char* name) {
    return Call([&] { ResolveInstance(group).name = TextIn(name); });
}

SUResult SUGroupGetTransform(SUGroupRef group, SUTransformation* transform) {
    return GetTransform(group, transform);
}

SUResult SUGroupSetTransform(SUGroupRef group, const SUTransformation* transform) {
    return SetTransform(group, transform);
}

SUResult SUGroupGetEntities(SUGroupRef group, SUEntitiesRef* entities) {
    return Call([&] {
        Instance& opened = ResolveInstance(group);
        // Entities that the caller gets may be edited, and other instances may share the
        // definition, so a placed group is made unique first. The definition is read afterwards
        // because the group may have a different one by then. This getter can therefore change the
        // model.
        if (opened.parent) MakeUnique(opened);
        Out(entities) = RefTo(&opened.definition->entities);
    });
}

SUResult SUImageCreateFromFile(SUImageRef* image, const char* path) {
    // The path is checked for null but, unlike names, does not go through TextIn, so its bytes
    // reach the loader unchanged.
    return Call([&] { CreateInstance(image, MakeImageDefinition(LoadTexture(&In(path)))); });
}

SUResult SUImageCreateFromImageRep(SUImageRef* image, SUImageRepRef rep) {
    return Call([&] {
        const auto& texture = ObjectOf<ImageRep>(rep, SURefType_ImageRep);
        // An image rep can exist without a picture, and there is nothing to make an image from
        // until one has been stored in it.
        Require(texture.has_value(), SU_ERROR_NO_DATA);
        CreateInstance(image, MakeImageDefinition(*texture));
    });
}

SUResult SUImageRelease(SUImageRef* image) {
    return Loose::Release(image);
}

SUEntityRef SUImageToEntity(SUImageRef image) {
    return View<SUEntityRef>(image);
}

SUDrawingElementRef SUImageToDrawingElement(SUImageRef image) {
    return View<SUDrawingElementRef>(image);
}

SUResult SUImageGetDimensions(SUImageRef image, double* width, double* height) {
    return Call([&] {
        const Instance& asked = ResolveInstance(image);
        // Both outputs are required and checked together, so neither is written when one is
        // missing.
        Require(width && height, SU_ERROR_NULL_POINTER_OUTPUT);
        // Each side is sent through the linear part as a vector and then measured. Moving or
        // rotating the image changes nothing, while a scale of 2 along x turns 4 by 3 into 8 by 3.
        const double2 size = UntransformedSize(asked);
        *width = (asked.transform.linear * double3{size.x, 0, 0}).Length();
        *height = (asked.transform.linear * double3{0, size.y, 0}).Length();
    });
}

SUResult SUImageGetTransform(SUImageRef image, SUTransformation* transform) {
    return GetTransform(image, transform);
}

SUResult SUImageSetTransform(SUImageRef image, const SUTransformation* transform) {
    return SetTransform(image, transform);
}

SUResult SUImageGetImageRep(SUImageRef image, SUImageRepRef* rep) {
    return Call([&] {
        const Instance& asked = ResolveInstance(image);
        // The caller passes in an existing image rep to be filled. Nothing is stored in it until
        // all checks have passed, so a failure leaves its former picture.
        auto& target = ObjectOf<ImageRep>(Out(rep), SURefType_ImageRep, SU_ERROR_INVALID_OUTPUT);
        const Entities& content = asked.definition->entities;
        // The picture is taken from the front of the first face; a definition without faces has
        // none to offer.
        const Texture* shown = content.faces.empty() ? nullptr : content.TextureOf(content.faces.front().front);
        const double2 size = UntransformedSize(asked);
        Require(shown && size.x > 0 && size.y > 0, SU_ERROR_NO_DATA);
        target = *shown;
        // Replaces the tile size that came with the copied texture, so that the rep keeps to the
        // rule stated at ImageRep. The instance's own scale is left out.
        target->tile = size;
    });
}

SUResult SUImageRepCreate(SUImageRepRef* rep) {
    return Create<ImageRep>(rep, SURefType_ImageRep);
}

SUResult SUImageRepRelease(SUImageRepRef* rep) {
    return Release<ImageRep>(rep, SURefType_ImageRep);
}

SUResult SUEntitiesAddInstance(SUEntitiesRef entities, SUComponentInstanceRef instance, SUStringRef* name) {
    return Call([&] {
        // The name is optional, and a null pointer skips it. It is read before the instance is
        // handed over, so a bad string handle fails the call while the caller still owns the
        // instance.
        if (name) TextOut(name) = ResolveInstance(instance).name;
        AddInstance(entities, instance);
    });
}

SUResult SUEntitiesAddGroup(SUEntitiesRef entities, SUGroupRef group) {
    return Call([&] { AddInstance(entities, group); });
}

SUResult SUEntitiesAddImage(SUEntitiesRef entities, SUImageRef image) {
    return Call([&] { AddInstance(entities, image); });
}

SUResult SUEntitiesGetNumInstances(SUEntitiesRef entities, size_t* count) {
    // Groups and images are instances too, but the type filter leaves them out here; they have
    // their own pairs of functions.
    return CountInstances(entities, SURefType_ComponentInstance, count);
}

SUResult SUEntitiesGetInstances(SUEntitiesRef entities, size_t capacity, SUComponentInstanceRef instances[],
                                size_t* count) {
    return GetInstances(entities, SURefType_ComponentInstance, capacity, instances, count);
}

SUResult SUEntitiesGetNumGroups(SUEntitiesRef entities, size_t* count) {
    return CountInstances(entities, SURefType_Group, count);
}

SUResult SUEntitiesGetGroups(SUEntitiesRef entities, size_t capacity, SUGroupRef groups[], size_t* count) {
    // With three groups and a capacity of 2, two handles are stored and `count` becomes 2, not 3.
    // The full number comes from SUEntitiesGetNumGroups.
    return GetInstances(entities, SURefType_Group, capacity, groups, count);
}

SUResult SUEntitiesGetNumImages(SUEntitiesRef entities, size_t* count) {
    return CountInstances(entities, SURefType_Image, count);
}

SUResult SUEntitiesGetImages(SUEntitiesRef entities, size_t capacity, SUImageRef images[], size_t* count) {
    return GetInstances(entities, SURefType_Image, capacity, images, count);
}
