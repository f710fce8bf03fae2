/*
 * Moves data between SketchUp attribute dictionaries and plain C++ values. Writes go through
 * Store, which wraps the content in a temporary typed value and hands back the result code. Reads
 * go down from entity to dictionary to key to typed value, and each level passes a failure up as
 * false while `metadata` keeps the entries already set. Clearing and removal share
 * ForDictionaries, which picks dictionaries by name and carries on past one whose name cannot be
 * read.
 */
#include "VelmoraCore/skp/Dictionaries.h"

#include <algorithm>
#include <span>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "VelmoraCore/skp/Checked.h"
#include "apputil/Logger.h"

using BrennickUtil::Logger;

namespace Velmora::SkpUtil {
namespace {

// T is deduced from both the setter and `content`, so the two must agree exactly. That is why
// strings arrive here as `const char*`.
template <typename T>
SUResult Store(SUAttributeDictionaryRef dictionary, const std::string& key, SUResult (*set)(SUTypedValueRef, T),
               T content) {
    // The wrapper releases the typed value on each of the three ways out.
    OwnedValue value;
    if (const SUResult result = SUTypedValueCreate(value.Out())) return result;
    if (const SUResult result = set(value, content)) return result;
    return SUAttributeDictionarySetValue(dictionary, key.c_str(), value);
}

/// The reading of a dictionary ends at the first failure, also at one of the two calls that read a string object.
bool ReadText(SUStringRef string, const std::string& what, std::string& text) {
    return ReadString(Check, string, "cannot get " + what + " length", "cannot convert " + what + " to string", text);
}

// `type_identity_t` keeps `owner` out of deduction, so Owner comes from the getter alone. This
// lets a caller pass a wrapper such as OwnedValue, which then converts to the plain handle.
template <typename Owner>
bool ReadTextFrom(std::type_identity_t<Owner> owner, SUResult (*get)(Owner, SUStringRef*), const std::string& what,
                  std::string& text) {
    OwnedString string;
    return FetchString(Check, owner, get, what, string) && ReadText(string, what, text);
}

bool ReadEntry(SUAttributeDictionaryRef dictionary, const std::string& name, const std::string& key,
               Metadata& metadata) {
    OwnedValue value;
    SUTypedValueType type{};
    // The dictionary call below fills an existing typed value and does not make one, so it has to
    // be created first.
    SUTypedValueCreate(value.Out());
    if (!Check(SUAttributeDictionaryGetValue(dictionary, key.c_str(), value.Out()), "cannot get attribute value") ||
        !Check(SUTypedValueGetType(value, &type), "cannot get attribute value type")) {
        return false;
    }

    // The getter's output parameter fixes T, so Metadata::Set receives the value in the type
    // SketchUp stores: SUTypedValueGetInt16 leads to an int16_t, with no widening here.
    const auto read = [&]<typename T>(SUResult (*get)(SUTypedValueRef, T*), std::string_view failure) {
        T content{};
        if (!Check(get(value, &content), failure)) return false;
        metadata.Set(name, key, content);
        return true;
    };
    switch (type) {
        case SUTypedValueType_Empty:
            // An entry without a value is still recorded, which keeps it distinct from a key that
            // does not exist.
            metadata.Set(name, key, std::monostate{});
            return true;
        case SUTypedValueType_Byte:
            return read(SUTypedValueGetByte, "cannot get attribute byte");
        case SUTypedValueType_Short:
            return read(SUTypedValueGetInt16, "cannot get attribute short");
        case SUTypedValueType_Int32:
            return read(SUTypedValueGetInt32, "cannot get attribute int32");
        case SUTypedValueType_Float:
            return read(SUTypedValueGetFloat, "cannot get attribute float");
        case SUTypedValueType_Double:
            return read(SUTypedValueGetDouble, "cannot get attribute double");
        case SUTypedValueType_Bool:
            return read(SUTypedValueGetBool, "cannot get attribute bool");
        case SUTypedValueType_String: {
            std::string text;
            if (!ReadTextFrom(value, SUTypedValueGetString, "attribute string", text)) return false;
            metadata.Set(name, key, std::move(text));
            return true;
        }
        default:
            // An unhandled type counts as success. Returning false would make ReadDictionary drop
            // all the keys that follow.
            return true;
    }
}

// Entries are filed under the dictionary's name and their key. An empty dictionary leaves no trace
// in `metadata`, since Set is called per entry.
bool ReadDictionary(SUAttributeDictionaryRef dictionary, Metadata& metadata) {
    std::string name;
    size_t count = 0;
    if (!ReadTextFrom(dictionary, SUAttributeDictionaryGetName, "dictionary name", name) ||
        !Check(SUAttributeDictionaryGetNumKeys(dictionary, &count), "cannot get attributes count")) {
        return false;
    }
    if (count == 0) return true;

    std::vector<OwnedString> strings(count);
    // SUAttributeDictionaryGetKeys writes into string objects that must already exist, so all of
    // them are created up front.
    for (OwnedString& string : strings) SUStringCreate(string.Out());
    // Plain handles for the API call. `strings` still owns the objects and must outlive `keys`.
    std::vector<SUStringRef> keys(strings.begin(), strings.end());
    if (!Check(SUAttributeDictionaryGetKeys(dictionary, count, keys.data(), &count), "cannot get attributes keys"))
        return false;

    return std::ranges::all_of(keys, [&](SUStringRef key) {
        std::string text;
        return ReadText(key, "attribute key", text) && ReadEntry(dictionary, name, text, metadata);
    });
}

/// Calls `act` on those of the entity's dictionaries that have one of the names.
template <typename Act>
void ForDictionaries(SUEntityRef entity, std::initializer_list<std::string_view> names, Act&& act) {
    // The handles are all collected before `act` runs, so `act` may remove a dictionary from the
    // entity without disturbing the loop.
    size_t count = 0;
    if (!Check(SUEntityGetNumAttributeDictionaries(entity, &count), "cannot get dictionaries count") || count == 0)
        return;
    std::vector<SUAttributeDictionaryRef> dictionaries(count);
    if (!Check(SUEntityGetAttributeDictionaries(entity, count, dictionaries.data(), &count), "cannot get dictionaries"))
        return;
    // The second call writes back how many handles it filled in, and just those are visited.
    for (const SUAttributeDictionaryRef dictionary : std::span(dictionaries).first(count)) {
        std::string name;
        if (!ReadTextFrom(dictionary, SUAttributeDictionaryGetName, "dictionary name", name)) continue;
        // The comparison is exact, including case.
        if (std::ranges::find(names, name) != names.end()) act(dictionary);
    }
}

}  // namespace

SUResult SUdictSetBoolValue(SUAttributeDictionaryRef dictionary, const std::string& key, bool value) {
    return Store(dictionary, key, SUTypedValueSetBool, value);
}

SUResult SUdictSetStringValue(SUAttributeDictionaryRef dictionary, const std::string& key, const std::string& value) {
    // Passed as a C string, so the text ends at its first null character.
    return Store(dictionary, key, SUTypedValueSetString, value.c_str());
}

SUResult SUdictSetVRayBitmap(SUAttributeDictionaryRef dictionary,
                             const std::unordered_map<std::string, nlohmann::json>& templates,
                             const std::string& prefix, const std::string& word, const std::string& file,
                             bool isDataMap) {
    SUResult result = SU_ERROR_NONE;
    // Works on a copy of the template, so the shared `templates` stay unchanged for the next
    // bitmap. The plugin's name is also the key it is stored under. With an unknown class it
    // returns before touching `result`, which then still holds the outcome of the store before it.
    const auto store = [&](const std::string& pluginClass, const std::string& name, const nlohmann::json& params) {
        const auto found = templates.find(pluginClass);
        if (found == templates.end()) return Logger::Get()->error("No {} V-ray template", pluginClass);

        nlohmann::json plugin = found->second;
        plugin.at("name") = name;
        // `at` refuses a parameter that the template does not have, where `[]` would quietly add
        // it.
        for (const auto& [key, value] : params.items()) plugin.at("params").at(key) = value;
        result = SUdictSetStringValue(dictionary, name, plugin.dump());
        if (result != SU_ERROR_NONE) Logger::Get()->error("Cannot set TODO");
    };

    // With prefix "/Oak" and word "Bump" the three keys are "/Oak/BumpTexBitmap",
    // "/Oak/BumpTexBitmap/BitmapBuffer" and "/Oak/BumpTexBitmap/UVWGenChannel".
    const std::string texture = prefix + "/" + word + "TexBitmap";
    const std::string buffer = texture + "/BitmapBuffer";
    const std::string channel = texture + "/UVWGenChannel";
    nlohmann::json bufferParams{{"file", file}};
    // For a colour bitmap the parameter is left out, so the template's own value stands.
    if (isDataMap) bufferParams["color_space"] = 0;

    // The texture refers to the other two plugins by name, so these values must equal the keys
    // that the next two calls store under.
    store("TexBitmap", texture, {{"bitmap", buffer}, {"uvwgen", channel}});
    store("BitmapBuffer", buffer, bufferParams);
    store("UVWGenChannel", channel, nlohmann::json::object());
    return result;
}

void ClearDictionaries(SUEntityRef entity, std::initializer_list<std::string_view> names) {
    ForDictionaries(entity, names, [](SUAttributeDictionaryRef dictionary) {
        Check(SUAttributeDictionaryClear(dictionary), "cannot clear dictionary");
    });
}

void RemoveDictionaries(SUEntityRef entity, std::initializer_list<std::string_view> names) {
    ForDictionaries(entity, names, [&](SUAttributeDictionaryRef dictionary) {
        Check(SUEntityRemoveAttributeDictionary(entity, dictionary), "cannot remove dictionary");
    });
}

bool GetEntityMetadata(SUEntityRef entity, Metadata& metadata) {
    size_t count = 0;
    if (!Check(SUEntityGetNumAttributeDictionaries(entity, &count), "cannot get dictionaries count")) return false;
    if (count == 0) return true;

    std::vector<SUAttributeDictionaryRef> dictionaries(count);
    if (!Check(SUEntityGetAttributeDictionaries(entity, count, dictionaries.data(), &count), "cannot get dictionaries"))
        return false;
    // The result is not passed on: when an entry cannot be read, `metadata` holds what came before
    // it and the answer is still true.
    SUDictionariesToMetadata(dictionaries, metadata);
    return true;
}

// Adds to `metadata` without clearing it first. Dictionaries after a failing one are not read.
bool SUDictionariesToMetadata(const std::vector<SUAttributeDictionaryRef>& dictionaries, Metadata& metadata) {
    return std::ranges::all_of(
        dictionaries, [&](SUAttributeDictionaryRef dictionary) { return ReadDictionary(dictionary, metadata); });
}

}  // namespace Velmora::SkpUtil
