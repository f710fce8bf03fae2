#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "VelmoraCore/settings/Metadata.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora::SkpUtil {

// These two log nothing.
SUResult SUdictSetBoolValue(SUAttributeDictionaryRef dictionary, const std::string& key, bool value);
SUResult SUdictSetStringValue(SUAttributeDictionaryRef dictionary, const std::string& key, const std::string& value);

/// Stores the three V-Ray plugins of one bitmap, under "<prefix>/<word>TexBitmap" and below it. A data map holds
/// numbers, not colours, and is read without a colour space. A missing template is logged and costs only its plugin;
/// one that lacks a field to fill throws. Gives the result of the last store.
SUResult SUdictSetVRayBitmap(SUAttributeDictionaryRef dictionary,
                             const std::unordered_map<std::string, nlohmann::json>& templates,
                             const std::string& prefix, const std::string& word, const std::string& file,
                             bool isDataMap);

/// Empties those of the entity's dictionaries that have one of these names, so that what is stored next replaces their
/// content rather than joins it. Creates none. Failures are logged.
void ClearDictionaries(SUEntityRef entity, std::initializer_list<std::string_view> names);

/// Takes those of the entity's dictionaries that have one of these names away, for data that has no use for them.
/// Handles to them stay good. Failures are logged.
void RemoveDictionaries(SUEntityRef entity, std::initializer_list<std::string_view> names);

/// False when the entity's dictionaries cannot be listed.
bool GetEntityMetadata(SUEntityRef entity, Metadata& metadata);

/// Passes over colours, times, vectors and arrays. Stops at the first failure, which it logs.
bool SUDictionariesToMetadata(const std::vector<SUAttributeDictionaryRef>& dictionaries, Metadata& metadata);

}  // namespace Velmora::SkpUtil
