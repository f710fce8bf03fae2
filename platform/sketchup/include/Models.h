#pragma once

#include "platform/sketchup/include/Types.h"

enum SUModelVersion { SUModelVersion_SU8 = 5 };

void SUInitialize();
void SUTerminate();

SUResult SUModelCreate(SUModelRef* model);
SUResult SUModelCreateFromFile(SUModelRef* model, const char* path);
SUResult SUModelRelease(SUModelRef* model);

/// A failure leaves an existing file as it was. Materials that are in use but were never added join the model first.
/// A model in which a definition contains itself cannot be saved.
SUResult SUModelSaveToFileWithVersion(SUModelRef model, const char* path, SUModelVersion version);

/// The same, and tells why the file system refused: `systemError` takes its error number, or 0 when it did not.
SUResult SUModelSaveToFileWithReason(SUModelRef model, const char* path, SUModelVersion version, int* systemError);

/// What the model's file held that saving would lose, as in "2 scenes, 1 dimension". Empty when there is nothing.
SUResult SUModelGetUncarriedContent(SUModelRef model, SUStringRef* description);

SUResult SUModelGetName(SUModelRef model, SUStringRef* name);
SUResult SUModelSetName(SUModelRef model, const char* name);
SUResult SUModelGetEntities(SUModelRef model, SUEntitiesRef* entities);

/// Creates the dictionary when it is missing.
SUResult SUModelGetAttributeDictionary(SUModelRef model, const char* name, SUAttributeDictionaryRef* dictionary);

/// Hands the materials over. One whose name is taken gets a number; one that the model has already stays as it is.
SUResult SUModelAddMaterials(SUModelRef model, size_t count, const SUMaterialRef materials[]);

// In the order of adding, and without the materials behind images.
SUResult SUModelGetNumMaterials(SUModelRef model, size_t* count);
SUResult SUModelGetMaterials(SUModelRef model, size_t capacity, SUMaterialRef materials[], size_t* count);

/// `wanted` itself when it is free, otherwise with a number behind it. An empty name counts as "Material".
SUResult SUModelGenerateUniqueMaterialName(SUModelRef model, const char* wanted, SUStringRef* name);

/// Hands the definitions over. One whose name is taken gets a number.
SUResult SUModelAddComponentDefinitions(SUModelRef model, size_t count, const SUComponentDefinitionRef definitions[]);

/// Erases the definitions with all their instances, and clears the handles.
SUResult SUModelRemoveComponentDefinitions(SUModelRef model, size_t count, SUComponentDefinitionRef definitions[]);

SUResult SUModelGetNumComponentDefinitions(SUModelRef model, size_t* count);
SUResult SUModelGetComponentDefinitions(SUModelRef model, size_t capacity, SUComponentDefinitionRef definitions[],
                                        size_t* count);
SUResult SUModelGetNumGroupDefinitions(SUModelRef model, size_t* count);
SUResult SUModelGetGroupDefinitions(SUModelRef model, size_t capacity, SUComponentDefinitionRef definitions[],
                                    size_t* count);

SUResult SUModelGetOptionsManager(SUModelRef model, SUOptionsManagerRef* manager);
SUResult SUOptionsManagerGetOptionsProviderByName(SUOptionsManagerRef manager, const char* name,
                                                  SUOptionsProviderRef* provider);
SUResult SUOptionsProviderSetValue(SUOptionsProviderRef provider, const char* key, SUTypedValueRef value);

SUResult SUModelGetRenderingOptions(SUModelRef model, SURenderingOptionsRef* options);

/// The one key is "DrawSilhouettes", a bool.
SUResult SURenderingOptionsSetValue(SURenderingOptionsRef options, const char* key, SUTypedValueRef value);
