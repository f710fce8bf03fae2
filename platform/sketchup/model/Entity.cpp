/*
 * Finds attributes by a linear scan over names and numbers the entities. Both ways of adding look
 * the name up first, so one that is present is reused and not stored twice.
 */
#include "platform/sketchup/model/Entity.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace skp {

const Value* Dictionary::Find(std::string_view key) const {
    const auto entry = std::ranges::find(entries, key, &std::pair<std::string, Value>::first);
    return entry == entries.end() ? nullptr : &entry->second;
}

void Dictionary::Set(std::string_view key, Value value) {
    // The entry belongs to this dictionary, which is not const here, so the cast only takes off
    // what `Find` put on.
    if (const Value* present = Find(key))
        *const_cast<Value*>(present) = std::move(value);
    else
        entries.emplace_back(key, std::move(value));
}

Dictionary* FindDictionary(Dictionaries& dictionaries, std::string_view name) {
    const auto found = std::ranges::find(dictionaries, name, &Dictionary::name);
    return found == dictionaries.end() ? nullptr : &*found;
}

Dictionary& FindOrAddDictionary(Dictionaries& dictionaries, std::string_view name) {
    Dictionary* found = FindDictionary(dictionaries, name);
    return found ? *found : dictionaries.emplace_back(Dictionary{std::string(name)});
}

EntityId::EntityId() : number(Draw()) {}

int32_t EntityId::Draw() {
    static std::atomic<uint64_t> drawn = 0;
    // Runs from 1 to 2147483647 and then starts at 1 again, so 0 and negative numbers never come
    // up.
    return static_cast<int32_t>(drawn++ % std::numeric_limits<int32_t>::max() + 1);
}

}  // namespace skp
