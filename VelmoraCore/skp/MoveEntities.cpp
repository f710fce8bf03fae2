/*
 * Moves the content of one collection to another by copying elements and then erasing the
 * originals. Faces and edges go first, as one unit, followed by instances, groups and images one
 * at a time. A group is first copied as an empty shell, and its content waits on a PendingContent
 * list that CopyContent works off, adding nested groups to the same list. An original whose copy
 * fails stays where it was.
 */
#include "VelmoraCore/skp/MoveEntities.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/CopyGeometry.h"

namespace Velmora::SkpUtil {
namespace {

/// Pairs of an old group's content and the empty collection of its copy.
using PendingContent = std::vector<std::pair<SUEntitiesRef, SUEntitiesRef>>;

std::vector<SUComponentInstanceRef> Instances(SUEntitiesRef from) {
    return FetchList(Check, from, SUEntitiesGetNumInstances, "cannot get SUEntitiesFrom instance count",
                     SUEntitiesGetInstances, "cannot get SUEntitiesFrom instances");
}

std::vector<SUGroupRef> Groups(SUEntitiesRef from) {
    return FetchList(Check, from, SUEntitiesGetNumGroups, "cannot get SUEntitiesFrom group count", SUEntitiesGetGroups,
                     "cannot get SUEntitiesFrom groups");
}

std::vector<SUImageRef> Images(SUEntitiesRef from) {
    return FetchList(Check, from, SUEntitiesGetNumImages, "cannot get SUEntitiesFrom image count", SUEntitiesGetImages,
                     "cannot get SUEntitiesFrom images");
}

// Failures here are logged and go no further, so a copy that lacks its layer or material still
// counts as made and its original is erased.
void CopyDrawingElementProperties(SUDrawingElementRef from, SUDrawingElementRef to) {
    bool hidden = false;
    SULayerRef layer;
    SUMaterialRef material;
    Check(SUDrawingElementGetHidden(from, &hidden), "cannot get drawing element visibility");
    Check(SUDrawingElementSetHidden(to, hidden), "cannot set drawing element visibility");
    Check(SUDrawingElementGetLayer(from, &layer), "cannot get drawing element layer");
    Check(SUDrawingElementSetLayer(to, layer), "cannot set drawing element layer");
    // An element may have no material of its own, in which case the copy is left without one too.
    if (IsPresent(Check, SUDrawingElementGetMaterial(from, &material), "cannot get drawing element material")) {
        Check(SUDrawingElementSetMaterial(to, material), "cannot set drawing element material");
    }
}

// The copy refers to the same definition, so nothing inside the component is duplicated.
bool CopyInstance(SUComponentInstanceRef instance, SUEntitiesRef to) {
    SUComponentDefinitionRef definition;
    SUTransformation transform;
    OwnedInstance copy;
    // Adding is the last step of the chain, so a failure in an earlier one leaves `to` untouched.
    if (!Check(SUComponentInstanceGetDefinition(instance, &definition), "cannot get instance definition") ||
        !Check(SUComponentInstanceGetTransform(instance, &transform), "cannot get instance transformation") ||
        !Check(SUComponentDefinitionCreateInstance(definition, copy.Out()), "cannot create instance") ||
        !Check(SUComponentInstanceSetTransform(copy, &transform), "cannot set instance transformation") ||
        !Check(SUEntitiesAddInstance(to, copy, nullptr), "cannot add instance to SUEntitiesTo")) {
        return false;
    }
    CopyDrawingElementProperties(SUComponentInstanceToDrawingElement(instance),
                                 SUComponentInstanceToDrawingElement(copy));
    return true;
}

bool CopyImage(SUImageRef image, SUEntitiesRef to) {
    SUTransformation transform;
    // The pixels travel through an image representation, which is created empty, filled from the
    // old image and then used to build the new one.
    Owned<SUImageRepRef, SUImageRepRelease> pixels;
    OwnedImage copy;
    if (!Check(SUImageGetTransform(image, &transform), "cannot get image transformation") ||
        !Check(SUImageRepCreate(pixels.Out()), "cannot create imageRep") ||
        !Check(SUImageGetImageRep(image, pixels.Out()), "cannot add get image imageRep") ||
        !Check(SUImageCreateFromImageRep(copy.Out(), pixels), "cannot add create image from imageRep") ||
        !Check(SUImageSetTransform(copy, &transform), "cannot set image transformation") ||
        !Check(SUEntitiesAddImage(to, copy), "cannot add image from SUEntitiesTo")) {
        return false;
    }
    CopyDrawingElementProperties(SUImageToDrawingElement(image), SUImageToDrawingElement(copy));
    return true;
}

/// Adds a group like `group` but empty, and notes its content for later. Invalid after a failure.
SUGroupRef StartGroupCopy(SUGroupRef group, SUEntitiesRef to, PendingContent& pending) {
    // The old content is only read, through its definition: other groups may share it.
    SUComponentDefinitionRef definition;
    SUEntitiesRef content, copiedContent;
    SUTransformation transform;
    OwnedGroup copy;
    // A group is read here as a component instance, which gives access to the definition that
    // holds its content.
    SUComponentInstanceGetDefinition(SUGroupToComponentInstance(group), &definition);
    if (!Check(SUComponentDefinitionGetEntities(definition, &content), "cannot get groupFrom entities") ||
        !Check(SUGroupGetTransform(group, &transform), "cannot get group transformation") ||
        !Check(SUGroupCreate(copy.Out()), "cannot create group") ||
        !Check(SUGroupSetTransform(copy, &transform), "cannot set group transformation") ||
        !Check(SUGroupGetEntities(copy, &copiedContent), "cannot get groupTo entities") ||
        !Check(SUEntitiesAddGroup(to, copy), "cannot add group to SUEntitiesTo")) {
        return {};
    }
    CopyDrawingElementProperties(SUGroupToDrawingElement(group), SUGroupToDrawingElement(copy));
    // Noted only after the shell has been added, so a failed start leaves no entry behind.
    pending.emplace_back(content, copiedContent);
    return copy;
}

/// Works off a list and does not recurse, since a file decides how deep its groups are nested.
bool CopyContent(PendingContent& pending) {
    while (!pending.empty()) {
        SUEntitiesRef from, to;
        // The pair is copied out before it is popped. StartGroupCopy appends to `pending` further
        // down, and a reference into the vector would not survive that.
        std::tie(from, to) = pending.back();
        pending.pop_back();
        // For a group A that holds B and C, A's turn copies its own geometry, adds B and C as
        // empty shells and leaves both on the list. C is then filled before B.
        const bool copied =
            CopyGeometry(from, to) &&
            std::ranges::all_of(Instances(from), [&](auto instance) { return CopyInstance(instance, to); }) &&
            std::ranges::all_of(Groups(from), [&](auto group) { return bool(StartGroupCopy(group, to, pending)); }) &&
            std::ranges::all_of(Images(from), [&](auto image) { return CopyImage(image, to); });
        // Leaves a half-filled copy and possibly waiting entries. CopyGroup deals with that by
        // erasing the outermost copy.
        if (!copied) return false;
    }
    return true;
}

void Erase(SUEntitiesRef entities, const std::vector<SUEntityRef>& elements, const char* what) {
    // Nothing to erase is a normal case, for instance when a collection has no images, and then no
    // call is made.
    if (!elements.empty()) Check(SUEntitiesErase(entities, elements.size(), elements.data()), what);
}

/// Whole or not at all.
bool CopyGroup(SUGroupRef group, SUEntitiesRef to) {
    PendingContent pending;
    const SUGroupRef copy = StartGroupCopy(group, to, pending);
    if (!copy) return false;
    if (CopyContent(pending)) return true;
    // Erasing the outermost group takes all that was copied into it along, however deep the
    // failure was.
    Erase(to, {SUGroupToEntity(copy)}, "cannot erase group from SUEntitiesTo");
    return false;
}

void MoveGeometry(SUEntitiesRef from, SUEntitiesRef to) {
    // After a failed copy nothing has been added to `to`, so the originals have to stay.
    if (!CopyGeometry(from, to)) return;
    // The faces go with their edges.
    std::vector<SUEntityRef> edges;
    for (const SUEdgeRef edge : FetchList(Check, from, CountAllEdges, "cannot get SUEntitiesFrom edge count",
                                          GetAllEdges, "cannot get SUEntitiesFrom edges")) {
        edges.push_back(SUEdgeToEntity(edge));
    }
    Erase(from, edges, "cannot erase edges from SUEntitiesFrom");
}

// Compares bare pointers because the elements come as instance, group or image handles while the
// list holds drawing elements.
bool isExcludedDrawingElement(std::span<const SUDrawingElementRef> excluded, const void* pointer) {
    return std::ranges::count(excluded, pointer, &SUDrawingElementRef::ptr) > 0;
}

}  // namespace

// `excluded` is consulted for instances, groups and images. Faces and edges move as a whole
// regardless of it.
void moveEntitiesToContext(SUEntitiesRef from, SUEntitiesRef to, std::span<const SUDrawingElementRef> excluded) {
    // Originals are gathered and erased in one call after the loop, so the handles in `elements`
    // stay good while it runs. Of five instances with one excluded and one that fails to copy,
    // three are erased and two remain in `from`.
    const auto moveEach = [&](const auto& elements, auto copy, auto toEntity, const char* cannotErase) {
        std::vector<SUEntityRef> copied;
        for (const auto element : elements) {
            if (isExcludedDrawingElement(excluded, element.ptr)) continue;
            if (copy(element, to)) copied.push_back(toEntity(element));
        }
        Erase(from, copied, cannotErase);
    };
    MoveGeometry(from, to);
    moveEach(Instances(from), CopyInstance, SUComponentInstanceToEntity, "cannot erase instance from SUEntitiesFrom");
    moveEach(Groups(from), CopyGroup, SUGroupToEntity, "cannot erase group from SUEntitiesFrom");
    moveEach(Images(from), CopyImage, SUImageToEntity, "cannot erase images from SUEntitiesFrom");
}

}  // namespace Velmora::SkpUtil
