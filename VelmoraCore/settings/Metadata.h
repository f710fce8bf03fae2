/*
 * Holds values in a two-level map, from collection name to key to a variant. Writing creates what
 * is missing, and the queries never add anything.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Velmora {

/// The attribute dictionaries of one SketchUp entity, by name and key.
struct Metadata {
    using Value = std::variant<std::monostate, bool, int32_t, double, std::string>;

    std::map<std::string, std::map<std::string, Value>> collections;

    template <typename T>
    void Set(const std::string& collection, const std::string& key, T value) {
        // Both lookups insert on demand, and an existing entry is overwritten, even by a value of
        // another type.
        collections[collection][key] = std::move(value);
    }

    bool collectionExists(const std::string& collection) const { return collections.contains(collection); }

    bool entryExists(const std::string& collection, const std::string& key) const {
        // The first test guards `at`, which throws for an unknown collection.
        return collectionExists(collection) && collections.at(collection).contains(key);
    }
};

}  // namespace Velmora
