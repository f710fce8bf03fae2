/*
 * Serves the SU functions for typed values, attribute dictionaries and the identity of entities.
 * Each body that runs in Call resolves its handles first and reports failure as a result code. A
 * dictionary handle either names its dictionary directly or, when a face or an edge lent it, names
 * a loan in the geometry collection that is checked again at every use. Element records and loans
 * are shared state behind one lock. A dictionary that the caller made moves into an entity by
 * splicing, so its address stays the same throughout.
 */
#include <algorithm>
#include <mutex>

#include "platform/sketchup/api/Handles.h"

using namespace skp;
using namespace skp::api;

namespace {

/// Elements get their records, and lend their dictionaries, when first asked, which to the caller is mere reading.
std::mutex& ElementsLock() {
    // Initialised once, on first use, even when several threads arrive together. All collections
    // share this one mutex.
    static std::mutex mutex;
    return mutex;
}

/// One that a face or an edge lent fails once its owner is erased or the geometry is cleared.
Dictionary& ResolveDictionary(SUAttributeDictionaryRef ref) {
    if (!IsLent(ref)) return ObjectOf<Dictionary>(ref, SURefType_AttributeDictionary);

    // A lent handle carries the collection, its generation at the time of lending and the loan's
    // place, marked with `lentBit`. The generation is compared before the place is looked up,
    // since a place from an earlier generation may mean nothing now.
    const Entities& entities = CollectionOf(ref, SURefType_AttributeDictionary);
    Require(ref.generation == entities.generation, SU_ERROR_INVALID_INPUT);
    const std::lock_guard lock(ElementsLock());
    const LentDictionaries::Loan* loan = entities.lentDictionaries.At(ref.index & ~lentBit);
    Require(loan != nullptr, SU_ERROR_INVALID_INPUT);
    // The owner's index counts within either the faces or the edges. The address of the record
    // table that the loan remembers tells which.
    const bool ownerErased = loan->records == &entities.faceEntities ? entities.faces[loan->owner].erased
                                                                     : entities.edges[loan->owner].erased;
    Require(!ownerErased, SU_ERROR_INVALID_INPUT);
    return *loan->dictionary;
}

/// An entity, and how handles name its dictionaries.
struct Owner {
    Entity& entity;
    Entities* collection = nullptr;  ///< That of a face or an edge, whose dictionaries go with the geometry.
    // Either `faceEntities` or `edgeEntities` of the collection; its address also tells
    // ResolveDictionary the kind of element.
    const SparseEntities* records = nullptr;
    // Place of the face or edge in its collection. It stays 0, and unread, for other entities.
    Index index = 0;

    // Without a collection the handle points straight at the dictionary. Otherwise the loan is
    // recorded first and the handle gets its place, so that ResolveDictionary can find the owner
    // again and see whether it is erased. The caller must not hold ElementsLock, as a std::mutex
    // cannot be locked twice by one thread.
    SUAttributeDictionaryRef RefTo(Dictionary& dictionary) const {
        if (!collection) return api::RefTo(&dictionary);
        const std::lock_guard lock(ElementsLock());
        const Index place = collection->lentDictionaries.Lend({&dictionary, records, index});
        return LentRef<SUAttributeDictionaryRef>(collection, place, SURefType_AttributeDictionary,
                                                 collection->generation);
    }
};

// Looking up the record may create it, hence the lock. It is released on return, which leaves
// RefTo free to take it again.
Owner ElementOwner(Entities& entities, SparseEntities& records, Index index) {
    const std::lock_guard lock(ElementsLock());
    return {records[index], &entities, &records, index};
}

// A face or an edge goes through its own resolver before a record is asked for, so a bad handle
// leaves no record behind. Types without a case of their own are left to ResolveInstance.
Owner ResolveOwner(SUEntityRef ref) {
    switch (ref.type) {
        case SURefType_Face: {
            Entities& entities = ResolveFace(ref).entities;
            return ElementOwner(entities, entities.faceEntities, ref.index);
        }
        case SURefType_Edge: {
            Entities& entities = ResolveEdge(ref).entities;
            return ElementOwner(entities, entities.edgeEntities, ref.index);
        }
        case SURefType_Material:
            // Naming just the entity leaves `collection` null, which makes RefTo give direct
            // handles.
            return {Resolve(View<SUMaterialRef>(ref))};
        case SURefType_ComponentDefinition:
            return {Resolve(View<SUComponentDefinitionRef>(ref))};
        default:
            return {ResolveInstance(ref)};
    }
}

// T chooses the alternative that the value holds from now on, so the argument type of the calling
// function matters: an int32_t is stored as such and not as a double.
template <typename T>
SUResult SetContent(SUTypedValueRef value, T content) {
    return Call([&] { Resolve(value) = {content}; });
}

// Matches the exact type and converts nothing: asking for a double where an int32_t is stored
// gives SU_ERROR_NO_DATA and leaves `target` alone. That result is returned rather than thrown,
// because absence is an ordinary answer. Resolving can still throw, so this has to run inside
// Call.
template <typename T>
SUResult CopyContent(SUTypedValueRef value, T& target) {
    const T* content = std::get_if<T>(&Resolve(value).data);
    if (!content) return SU_ERROR_NO_DATA;
    target = *content;
    return SU_ERROR_NONE;
}

template <typename T>
SUResult GetContent(SUTypedValueRef value, T* content) {
    // Out is evaluated before CopyContent resolves the value, so a null output is reported ahead
    // of a bad handle.
    return Call([&] { return CopyContent(value, Out(content)); });
}

}  // namespace

SUResult SUTypedValueCreate(SUTypedValueRef* value) {
    return Create<Value>(value, SURefType_TypedValue);
}

SUResult SUTypedValueRelease(SUTypedValueRef* value) {
    return Release<Value>(value, SURefType_TypedValue);
}

SUResult SUTypedValueSetBool(SUTypedValueRef value, bool content) {
    return SetContent(value, content);
}

SUResult SUTypedValueSetInt32(SUTypedValueRef value, int32_t content) {
    return SetContent(value, content);
}

SUResult SUTypedValueSetDouble(SUTypedValueRef value, double content) {
    return SetContent(value, content);
}

SUResult SUTypedValueSetString(SUTypedValueRef value, const char* content) {
    return Call([&] { Resolve(value) = {TextIn(content)}; });
}

SUResult SUTypedValueGetType(SUTypedValueRef value, SUTypedValueType* type) {
    // A matrix, the one alternative beyond, passes for an array.
    return Call([&] {
        // The index of the variant's alternative serves as the type code. The alternatives
        // therefore have to keep the order of SUTypedValueType; moving one would mislabel values
        // without any error.
        Out(type) =
            static_cast<SUTypedValueType>(std::min<size_t>(Resolve(value).data.index(), SUTypedValueType_Array));
    });
}

SUResult SUTypedValueGetByte(SUTypedValueRef value, int8_t* content) {
    return GetContent(value, content);
}

SUResult SUTypedValueGetInt16(SUTypedValueRef value, int16_t* content) {
    return GetContent(value, content);
}

SUResult SUTypedValueGetInt32(SUTypedValueRef value, int32_t* content) {
    return GetContent(value, content);
}

SUResult SUTypedValueGetFloat(SUTypedValueRef value, float* content) {
    return GetContent(value, content);
}

SUResult SUTypedValueGetDouble(SUTypedValueRef value, double* content) {
    return GetContent(value, content);
}

SUResult SUTypedValueGetBool(SUTypedValueRef value, bool* content) {
    return GetContent(value, content);
}

SUResult SUTypedValueGetString(SUTypedValueRef value, SUStringRef* content) {
    return Call([&] { return CopyContent(value, TextOut(content)); });
}

SUResult SUAttributeDictionaryCreate(SUAttributeDictionaryRef* dictionary, const char* name) {
    return Call([&] {
        // Made inside a list of its own, from which it can be spliced into an entity's without moving.
        const auto holder = std::make_shared<Dictionaries>(1, Dictionary{TextIn(name)});
        // The handle names the element while the list owns it. SUEntityAddAttributeDictionary
        // casts the owner back to Dictionaries without a check, so the type of the holder must
        // agree in both places.
        Loose::Create(dictionary, SURefType_AttributeDictionary, holder, &holder->front());
    });
}

SUResult SUAttributeDictionaryRelease(SUAttributeDictionaryRef* dictionary) {
    return Loose::Release(dictionary);
}

SUResult SUAttributeDictionaryGetName(SUAttributeDictionaryRef dictionary, SUStringRef* name) {
    return Call([&] { TextOut(name) = ResolveDictionary(dictionary).name; });
}

SUResult SUAttributeDictionaryGetNumKeys(SUAttributeDictionaryRef dictionary, size_t* count) {
    return Call([&] { Out(count) = ResolveDictionary(dictionary).entries.size(); });
}

SUResult SUAttributeDictionaryGetKeys(SUAttributeDictionaryRef dictionary, size_t capacity, SUStringRef keys[],
                                      size_t* count) {
    return Call([&] {
        const auto& entries = ResolveDictionary(dictionary).entries;
        // With five entries and room for two, the first two names are stored and `count` becomes
        // 2.
        const size_t fitting = std::min(capacity, entries.size());
        for (size_t i = 0; i < fitting; ++i) TextOut(keys + i) = entries[i].first;
        Out(count) = fitting;
    });
}

SUResult SUAttributeDictionaryGetValue(SUAttributeDictionaryRef dictionary, const char* key, SUTypedValueRef* value) {
    return Call([&] {
        const Value* found = ResolveDictionary(dictionary).Find(TextIn(key));
        // The caller passes in an existing typed value, which receives a copy. It is resolved
        // before the outcome of the search is looked at, so a bad output handle is reported even
        // when the key is missing.
        Value& target = ObjectOf<Value>(Out(value), SURefType_TypedValue, SU_ERROR_INVALID_OUTPUT);
        if (!found) return SU_ERROR_NO_DATA;
        target = *found;
        return SU_ERROR_NONE;
    });
}

SUResult SUAttributeDictionarySetValue(SUAttributeDictionaryRef dictionary, const char* key, SUTypedValueRef value) {
    return Call([&] {
        Dictionary& target = ResolveDictionary(dictionary);
        // In checks the pointer and yields the first character, so a null key and an empty one
        // fail with different results.
        Require(In(key) != '\0', SU_ERROR_INVALID_ARGUMENT);
        target.Set(TextIn(key), Resolve(value));
    });
}

SUResult SUAttributeDictionaryClear(SUAttributeDictionaryRef dictionary) {
    // Just the entries go. The dictionary keeps its name and its place, so handles to it still
    // resolve.
    return Call([&] { ResolveDictionary(dictionary).entries.clear(); });
}

SUResult SUEntityGetID(SUEntityRef entity, int32_t* id) {
    return Call([&] { Out(id) = ResolveOwner(entity).entity.id.Get(); });
}

SUResult SUEntityGetPersistentID(SUEntityRef entity, int64_t* id) {
    return Call([&] {
        // The collection's number above the element's place in it, so that elements need no record for this.
        const auto within = [&](const Entities& entities, int64_t kindBit) {
            // Bits from 32 up hold the collection's number, bit 31 tells a face from an edge, and
            // the bits below hold the index. In collection 5, edge 7 gives 21474836487 and face 7
            // gives 23622320135. An index has to stay below 2^31, or it would run into the kind
            // bit.
            return int64_t{entities.id.Get()} << 32 | kindBit << 31 | entity.index;
        };
        if (entity.type == SURefType_Edge)
            Out(id) = within(ResolveEdge(entity).entities, 0);
        else if (entity.type == SURefType_Face)
            Out(id) = within(ResolveFace(entity).entities, 1);
        else
            Out(id) = ResolveOwner(entity).entity.id.Get();
    });
}

SUResult SUEntityGetNumAttributeDictionaries(SUEntityRef entity, size_t* count) {
    return Call([&] { Out(count) = ResolveOwner(entity).entity.dictionaries.size(); });
}

SUResult SUEntityGetAttributeDictionaries(SUEntityRef entity, size_t capacity, SUAttributeDictionaryRef dictionaries[],
                                          size_t* count) {
    return Call([&] {
        const Owner owner = ResolveOwner(entity);
        // Made before the loop because its constructor checks the pointers and sets the count to
        // 0, which is then the answer for an entity without dictionaries.
        const ListOut list(capacity, dictionaries, count);
        for (Dictionary& dictionary : owner.entity.dictionaries) list(owner.RefTo(dictionary));
    });
}

SUResult SUEntityGetAttributeDictionary(SUEntityRef entity, const char* name, SUAttributeDictionaryRef* dictionary) {
    return Call([&] {
        const Owner owner = ResolveOwner(entity);
        // A name that is not there yet gets a new dictionary, so this getter can change the entity
        // and does not answer SU_ERROR_NO_DATA for a missing name.
        Out(dictionary) = owner.RefTo(FindOrAddDictionary(owner.entity.dictionaries, TextIn(name)));
    });
}

SUResult SUEntityAddAttributeDictionary(SUEntityRef entity, SUAttributeDictionaryRef dictionary) {
    return Call([&] {
        const Owner owner = ResolveOwner(entity);
        Dictionaries& dictionaries = owner.entity.dictionaries;
        // Names stay unique within an entity. The test comes before Take, so a refused dictionary
        // still belongs to the caller.
        Require(!FindDictionary(dictionaries, ResolveDictionary(dictionary).name), SU_ERROR_INVALID_ARGUMENT);
        const auto holder = std::static_pointer_cast<Dictionaries>(Loose::Take(dictionary));
        Require(holder != nullptr, SU_ERROR_INVALID_ARGUMENT);
        // Splicing moves the list node itself, so the dictionary keeps its address and the
        // caller's handle goes on naming it.
        dictionaries.splice(dictionaries.end(), *holder);

        // The caller's handle names it directly, so it has to outlive the geometry.
        if (owner.collection) {
            const std::lock_guard lock(ElementsLock());
            owner.collection->lentDictionaries.Adopt(dictionaries.back());
        }
    });
}

SUResult SUEntityRemoveAttributeDictionary(SUEntityRef entity, SUAttributeDictionaryRef dictionary) {
    return Call([&] {
        const Owner owner = ResolveOwner(entity);
        const Dictionary& target = ResolveDictionary(dictionary);
        Dictionaries& dictionaries = owner.entity.dictionaries;
        // Compares addresses, not names: a dictionary of the same name on another entity is
        // refused.
        const auto found = std::ranges::find_if(dictionaries, [&](const Dictionary& held) { return &held == &target; });
        Require(found != dictionaries.end(), SU_ERROR_INVALID_ARGUMENT);
        // Moved rather than erased, so that no handle is left pointing at nothing.
        owner.entity.removed.splice(owner.entity.removed.end(), dictionaries, found);
    });
}
