#pragma once

#include <memory>
#include <string>

#include "platform/sketchup/api/Call.h"
#include "platform/sketchup/model/Model.h"

// A handle's `ptr` is the object itself; for a face, edge, use, loop or vertex it is the collection, `index` the
// place in it and `generation` the collection's when it was made. What a holder may drop or replace, a material's
// texture or the dictionary of a face or an edge, is lent: `ptr` is the holder, `index` the place with `lentBit` set,
// and `generation` the holder's. `Resolve` fails on a handle that is invalid, of another kind, or of something erased.
namespace skp::api {

inline constexpr uint32_t lentBit = uint32_t{1} << 31;

template <typename Tag>
bool IsLent(SURef<Tag> ref) {
    return (ref.index & lentBit) != 0;
}

template <typename Ref>
Ref LentRef(void* holder, Index place, SURefType type, uint64_t generation) {
    return {holder, lentBit | place, type, generation};
}

template <typename T, typename Tag>
T& ObjectOf(SURef<Tag> ref, SURefType type, SUResult otherwise = SU_ERROR_INVALID_INPUT) {
    Require(ref.ptr && ref.type == type, otherwise);
    return *static_cast<T*>(ref.ptr);
}

/// The same thing under another kind of handle.
template <typename Ref, typename Tag>
Ref View(SURef<Tag> ref) {
    return {ref.ptr, ref.index, ref.type, ref.generation};
}

/// Invalid when the thing is not of that type.
template <typename Ref, typename Tag>
Ref ViewIf(SURef<Tag> ref, SURefType type) {
    return ref.type == type ? View<Ref>(ref) : Ref{};
}

/// Invalid for null.
template <typename Ref>
Ref RefTo(void* object, SURefType type) {
    return object ? Ref{object, 0, type} : Ref{};
}

inline SUMaterialRef RefTo(Material* material) {
    return RefTo<SUMaterialRef>(material, SURefType_Material);
}
inline SUEntitiesRef RefTo(Entities* entities) {
    return RefTo<SUEntitiesRef>(entities, SURefType_Entities);
}
inline SUComponentDefinitionRef RefTo(Definition* definition) {
    return RefTo<SUComponentDefinitionRef>(definition, SURefType_ComponentDefinition);
}
inline SUAttributeDictionaryRef RefTo(Dictionary* dictionary) {
    return RefTo<SUAttributeDictionaryRef>(dictionary, SURefType_AttributeDictionary);
}

/// That of a component instance, a group or an image.
SURefType TypeOf(const Instance& instance);

/// A collection as a handle of that type names it.
template <typename Tag>
Entities& CollectionOf(SURef<Tag> ref, SURefType type) {
    Entities& entities = ObjectOf<Entities>(ref, type);
    Require(!entities.erased, SU_ERROR_INVALID_INPUT);
    return entities;
}

inline Model& Resolve(SUModelRef ref) {
    return ObjectOf<Model>(ref, SURefType_Model);
}
inline Entities& Resolve(SUEntitiesRef ref) {
    return CollectionOf(ref, SURefType_Entities);
}
inline Material& Resolve(SUMaterialRef ref) {
    return ObjectOf<Material>(ref, SURefType_Material);
}
inline Layer& Resolve(SULayerRef ref) {
    return ObjectOf<Layer>(ref, SURefType_Layer);
}
inline Value& Resolve(SUTypedValueRef ref) {
    return ObjectOf<Value>(ref, SURefType_TypedValue);
}
Definition& Resolve(SUComponentDefinitionRef ref);

/// Null for an invalid handle.
template <typename Tag>
auto* ResolveOptional(SURef<Tag> ref) {
    return ref ? &Resolve(ref) : nullptr;
}

/// Of any of the three kinds.
template <typename Tag>
Instance& ResolveInstance(SURef<Tag> ref) {
    Require(ref.ptr &&
                (ref.type == SURefType_ComponentInstance || ref.type == SURefType_Group || ref.type == SURefType_Image),
            SU_ERROR_INVALID_INPUT);
    Instance& instance = *static_cast<Instance*>(ref.ptr);
    Require(!instance.erased, SU_ERROR_INVALID_INPUT);
    return instance;
}

/// An item of one of a collection's arrays.
template <typename T>
struct Element {
    Entities& entities;
    T& item;
};

/// Good until the collection is emptied.
template <typename Ref>
Ref ElementRef(Entities& entities, Index index, SURefType type) {
    return {&entities, index, type, entities.generation};
}

template <typename T, typename Tag>
Element<T> ElementOf(SURef<Tag> ref, SURefType type, std::vector<T> Geometry::*pool) {
    Entities& entities = CollectionOf(ref, type);
    Require(ref.generation == entities.generation && ref.index < (entities.*pool).size(), SU_ERROR_INVALID_INPUT);
    T& item = (entities.*pool)[ref.index];
    if constexpr (requires { item.erased; }) Require(!item.erased, SU_ERROR_INVALID_INPUT);
    return {entities, item};
}

template <typename Tag>
Element<Face> ResolveFace(SURef<Tag> ref) {
    return ElementOf(ref, SURefType_Face, &Geometry::faces);
}

template <typename Tag>
Element<Edge> ResolveEdge(SURef<Tag> ref) {
    return ElementOf(ref, SURefType_Edge, &Geometry::edges);
}

/// The string that the caller created to be filled.
inline std::string& TextOut(SUStringRef* string) {
    return ObjectOf<std::string>(Out(string), SURefType_String, SU_ERROR_INVALID_OUTPUT);
}

/// For what is only ever the caller's: the handle owns the object.
template <typename T, typename Tag>
SUResult Create(SURef<Tag>* ref, SURefType type) {
    return Call([&] {
        SURef<Tag>& created = Out(ref);
        created = {new T(), 0, type};
    });
}

template <typename T, typename Tag>
SUResult Release(SURef<Tag>* ref, SURefType type) {
    return Call([&] {
        delete &ObjectOf<T>(In(ref), type);
        *ref = {};
    });
}

/// What was created but not handed over yet. A model may already share it, so the caller's claim is kept here.
namespace Loose {

void Keep(void* address, std::shared_ptr<void> owner);

/// Ends the caller's claim. Null when there was none.
std::shared_ptr<void> Take(void* address);

/// The handle points at the object, or at `part` of it if that is given.
template <typename Tag>
void Create(SURef<Tag>* ref, SURefType type, std::shared_ptr<void> object, void* part = nullptr) {
    SURef<Tag>& created = Out(ref);
    void* address = part ? part : object.get();
    Keep(address, std::move(object));
    created = {address, 0, type};
}

/// Null for a handle that names no claim, such as one that is lent.
template <typename Tag>
std::shared_ptr<void> Take(SURef<Tag> ref) {
    return IsLent(ref) ? nullptr : Take(ref.ptr);
}

template <typename Tag>
SUResult Release(SURef<Tag>* ref) {
    return Call([&] {
        Require(In(ref).ptr, SU_ERROR_INVALID_INPUT);
        Take(std::exchange(*ref, {}));
    });
}

}  // namespace Loose
}  // namespace skp::api
