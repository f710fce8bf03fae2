#pragma once

#include "platform/sketchup/include/Types.h"

struct SUComponentBehavior {
    bool cutsOpening = false;
    bool alwaysFaceCamera = false;
    bool shadowsFaceSun = false;
};

SUResult SUComponentDefinitionCreate(SUComponentDefinitionRef* definition);
SUResult SUComponentDefinitionRelease(SUComponentDefinitionRef* definition);
SUEntityRef SUComponentDefinitionToEntity(SUComponentDefinitionRef definition);

/// A name that another definition of the same model has gets a number.
SUResult SUComponentDefinitionSetName(SUComponentDefinitionRef definition, const char* name);
SUResult SUComponentDefinitionSetBehavior(SUComponentDefinitionRef definition, const SUComponentBehavior* behavior);
SUResult SUComponentDefinitionGetEntities(SUComponentDefinitionRef definition, SUEntitiesRef* entities);

/// How often the definition shows in its model: an instance inside a definition that shows twice counts twice.
SUResult SUComponentDefinitionGetNumUsedInstances(SUComponentDefinitionRef definition, size_t* count);
SUResult SUComponentDefinitionCreateInstance(SUComponentDefinitionRef definition, SUComponentInstanceRef* instance);

SUResult SUComponentInstanceRelease(SUComponentInstanceRef* instance);
SUEntityRef SUComponentInstanceToEntity(SUComponentInstanceRef instance);
SUDrawingElementRef SUComponentInstanceToDrawingElement(SUComponentInstanceRef instance);
SUResult SUComponentInstanceGetDefinition(SUComponentInstanceRef instance, SUComponentDefinitionRef* definition);
SUResult SUComponentInstanceGetName(SUComponentInstanceRef instance, SUStringRef* name);
SUResult SUComponentInstanceGetTransform(SUComponentInstanceRef instance, SUTransformation* transform);

/// Like those of groups and images, the transformation must be finite.
SUResult SUComponentInstanceSetTransform(SUComponentInstanceRef instance, const SUTransformation* transform);

SUResult SUGroupCreate(SUGroupRef* group);
SUResult SUGroupRelease(SUGroupRef* group);
SUEntityRef SUGroupToEntity(SUGroupRef group);
SUDrawingElementRef SUGroupToDrawingElement(SUGroupRef group);
SUComponentInstanceRef SUGroupToComponentInstance(SUGroupRef group);

/// Invalid when the element is no group.
SUGroupRef SUGroupFromDrawingElement(SUDrawingElementRef element);
SUResult SUGroupSetName(SUGroupRef group, const char* name);
SUResult SUGroupGetTransform(SUGroupRef group, SUTransformation* transform);
SUResult SUGroupSetTransform(SUGroupRef group, const SUTransformation* transform);

/// Opens the group for editing: one that shares its definition with its copies first gets its own, so that they stay
/// as they are. To only read a group, go through its instance's definition.
SUResult SUGroupGetEntities(SUGroupRef group, SUEntitiesRef* entities);

/// Untransformed, an image reaches from the origin along x and y, one inch for each pixel.
SUResult SUImageCreateFromFile(SUImageRef* image, const char* path);
SUResult SUImageCreateFromImageRep(SUImageRef* image, SUImageRepRef rep);
SUResult SUImageRelease(SUImageRef* image);
SUEntityRef SUImageToEntity(SUImageRef image);
SUDrawingElementRef SUImageToDrawingElement(SUImageRef image);

/// With its transformation applied.
SUResult SUImageGetDimensions(SUImageRef image, double* width, double* height);
SUResult SUImageGetTransform(SUImageRef image, SUTransformation* transform);
SUResult SUImageSetTransform(SUImageRef image, const SUTransformation* transform);

/// Fills a representation that the caller has created.
SUResult SUImageGetImageRep(SUImageRef image, SUImageRepRef* rep);
SUResult SUImageRepCreate(SUImageRepRef* rep);
SUResult SUImageRepRelease(SUImageRepRef* rep);

// These hand the element over, and its definition joins the model if it has not yet. Nothing can be added twice.

/// `name`, unless null, is a created string that receives the instance's name.
SUResult SUEntitiesAddInstance(SUEntitiesRef entities, SUComponentInstanceRef instance, SUStringRef* name);
SUResult SUEntitiesAddGroup(SUEntitiesRef entities, SUGroupRef group);
SUResult SUEntitiesAddImage(SUEntitiesRef entities, SUImageRef image);

SUResult SUEntitiesGetNumInstances(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetInstances(SUEntitiesRef entities, size_t capacity, SUComponentInstanceRef instances[],
                                size_t* count);
SUResult SUEntitiesGetNumGroups(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetGroups(SUEntitiesRef entities, size_t capacity, SUGroupRef groups[], size_t* count);
SUResult SUEntitiesGetNumImages(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetImages(SUEntitiesRef entities, size_t capacity, SUImageRef images[], size_t* count);
