#pragma once

#include "platform/sketchup/include/Types.h"

enum SUTypedValueType {
    SUTypedValueType_Empty = 0,
    SUTypedValueType_Byte,
    SUTypedValueType_Short,
    SUTypedValueType_Int32,
    SUTypedValueType_Float,
    SUTypedValueType_Double,
    SUTypedValueType_Bool,
    SUTypedValueType_Color,
    SUTypedValueType_Time,
    SUTypedValueType_String,
    SUTypedValueType_Vector3D,
    SUTypedValueType_Array,
};

SUResult SUTypedValueCreate(SUTypedValueRef* value);
SUResult SUTypedValueRelease(SUTypedValueRef* value);
SUResult SUTypedValueSetBool(SUTypedValueRef value, bool content);
SUResult SUTypedValueSetInt32(SUTypedValueRef value, int32_t content);
SUResult SUTypedValueSetDouble(SUTypedValueRef value, double content);
SUResult SUTypedValueSetString(SUTypedValueRef value, const char* content);
SUResult SUTypedValueGetType(SUTypedValueRef value, SUTypedValueType* type);

// A value of another type gives `SU_ERROR_NO_DATA`.
SUResult SUTypedValueGetByte(SUTypedValueRef value, int8_t* content);
SUResult SUTypedValueGetInt16(SUTypedValueRef value, int16_t* content);
SUResult SUTypedValueGetInt32(SUTypedValueRef value, int32_t* content);
SUResult SUTypedValueGetFloat(SUTypedValueRef value, float* content);
SUResult SUTypedValueGetDouble(SUTypedValueRef value, double* content);
SUResult SUTypedValueGetBool(SUTypedValueRef value, bool* content);
SUResult SUTypedValueGetString(SUTypedValueRef value, SUStringRef* content);

SUResult SUAttributeDictionaryCreate(SUAttributeDictionaryRef* dictionary, const char* name);
SUResult SUAttributeDictionaryRelease(SUAttributeDictionaryRef* dictionary);
SUResult SUAttributeDictionaryGetName(SUAttributeDictionaryRef dictionary, SUStringRef* name);
SUResult SUAttributeDictionaryGetNumKeys(SUAttributeDictionaryRef dictionary, size_t* count);

/// Fills strings that the caller has created, in the order in which the keys were first set.
SUResult SUAttributeDictionaryGetKeys(SUAttributeDictionaryRef dictionary, size_t capacity, SUStringRef keys[],
                                      size_t* count);

/// `SU_ERROR_NO_DATA` without that key.
SUResult SUAttributeDictionaryGetValue(SUAttributeDictionaryRef dictionary, const char* key, SUTypedValueRef* value);

/// Stores a copy. The key must not be empty.
SUResult SUAttributeDictionarySetValue(SUAttributeDictionaryRef dictionary, const char* key, SUTypedValueRef value);

/// Removes every key. The dictionary stays with its entity, so handles to it stay good.
SUResult SUAttributeDictionaryClear(SUAttributeDictionaryRef dictionary);

/// Positive, and unique within a model. Those of a model's materials ascend in the order of their creation.
SUResult SUEntityGetID(SUEntityRef entity, int32_t* id);

/// Unique within a model, and cheap enough to ask of every edge.
SUResult SUEntityGetPersistentID(SUEntityRef entity, int64_t* id);

SUResult SUEntityGetNumAttributeDictionaries(SUEntityRef entity, size_t* count);
SUResult SUEntityGetAttributeDictionaries(SUEntityRef entity, size_t capacity, SUAttributeDictionaryRef dictionaries[],
                                          size_t* count);

/// Creates the dictionary when it is missing.
SUResult SUEntityGetAttributeDictionary(SUEntityRef entity, const char* name, SUAttributeDictionaryRef* dictionary);

/// Hands over a created dictionary, whose handle stays good. Fails when the entity has one of that name.
SUResult SUEntityAddAttributeDictionary(SUEntityRef entity, SUAttributeDictionaryRef dictionary);

/// Takes one of the entity's dictionaries away: it is no longer listed, found or saved. Handles to it stay good, and
/// what is stored through them goes nowhere. Fails for a dictionary that the entity does not hold.
SUResult SUEntityRemoveAttributeDictionary(SUEntityRef entity, SUAttributeDictionaryRef dictionary);
