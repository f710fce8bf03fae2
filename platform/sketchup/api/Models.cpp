/*
 * Serves the calls on whole models: creating, loading and saving them, and reaching their
 * entities, materials, definitions and options. The caller's handle owns a model outright, while
 * materials and definitions begin as claims in `Loose` and pass to a model when they are added.
 * Calls that add or remove several things check all handles before they change the model. Options
 * are reached through handles that are the model or one of its dictionaries under another kind.
 */
#include <boost/filesystem/exception.hpp>

#include "platform/sketchup/api/Handles.h"
#include "platform/sketchup/file/SkpFile.h"

using namespace skp;
using namespace skp::api;

namespace {

constexpr std::string_view nameKey = "Name";

// No owner means that the thing was not added to a model yet. One that is in this same model
// passes too.
void RequireNotForeign(const Model* owner, const Model& model) {
    Require(!owner || owner == &model, SU_ERROR_INVALID_ARGUMENT);
}

// Counting and listing both go through this walk, so they agree on what is left out. `list` is
// called with a handle for each material that is not marked as an image's.
void ListMaterials(const Model& model, const auto& list) {
    for (const auto& material : model.materials)
        if (!material->ofImage) list(RefTo(material.get()));
}

// Erased definitions stay in the model's array, so they are skipped here, for the count as well as
// for the list.
void ListDefinitions(const Model& model, Definition::Kind kind, const auto& list) {
    for (const auto& definition : model.definitions)
        if (definition->kind == kind && !definition->entities.erased) list(RefTo(definition.get()));
}

SUResult CountDefinitions(SUModelRef ref, Definition::Kind kind, size_t* count) {
    return Call([&] {
        const Model& model = Resolve(ref);
        ListDefinitions(model, kind, CountOut(count));
    });
}

SUResult GetDefinitions(SUModelRef ref, Definition::Kind kind, size_t capacity, SUComponentDefinitionRef definitions[],
                        size_t* count) {
    return Call([&] {
        const Model& model = Resolve(ref);
        ListDefinitions(model, kind, ListOut(capacity, definitions, count));
    });
}

}  // namespace

// Models share nothing that needs setting up or tearing down.
void SUInitialize() {}
void SUTerminate() {}

SUResult SUModelCreate(SUModelRef* model) {
    return Create<Model>(model, SURefType_Model);
}

SUResult SUModelCreateFromFile(SUModelRef* model, const char* path) {
    return Call([&] {
        SUModelRef& created = Out(model);
        // `release` hands the model from its smart pointer to the handle, and `SUModelRelease`
        // deletes it later. If reading throws, no handle is written here.
        created = {ReadSkpFile(&In(path)).release(), 0, SURefType_Model};
    });
}

SUResult SUModelRelease(SUModelRef* model) {
    return Release<Model>(model, SURefType_Model);
}

SUResult SUModelSaveToFileWithVersion(SUModelRef model, const char* path, SUModelVersion version) {
    int ignored = 0;
    return SUModelSaveToFileWithReason(model, path, version, &ignored);
}

SUResult SUModelSaveToFileWithReason(SUModelRef model, const char* path, SUModelVersion version, int* systemError) {
    return Call([&] {
        int& reason = Out(systemError);
        // Cleared before anything can fail, so that a failure which is not one of the file system
        // leaves 0 and not an old value.
        reason = 0;
        Model& saved = Resolve(model);
        // Only this version can be written. The test comes before `PrepareToSave`, so a refused
        // version does not touch the model.
        Require(version == SUModelVersion_SU8, SU_ERROR_INVALID_ARGUMENT);
        saved.PrepareToSave();
        try {
            WriteSkpFile(saved, &In(path));
        } catch (const boost::filesystem::filesystem_error& error) {
            reason = error.code().value();
            // The handler only notes the system's error code. The exception goes on to `Call`, as
            // it would without the handler.
            throw;
        }
    });
}

SUResult SUModelGetUncarriedContent(SUModelRef model, SUStringRef* description) {
    return Call([&] { TextOut(description) = Resolve(model).DescribeUncarried(); });
}

SUResult SUModelGetName(SUModelRef model, SUStringRef* name) {
    return Call([&] {
        const Value* value = Resolve(model).properties.Find(nameKey);
        // A value under this key that is not a string counts as no name, and the result is then
        // empty.
        const auto* text = value ? std::get_if<std::string>(&value->data) : nullptr;
        TextOut(name) = text ? *text : "";
    });
}

SUResult SUModelSetName(SUModelRef model, const char* name) {
    return Call([&] { Resolve(model).properties.Set(nameKey, {TextIn(name)}); });
}

SUResult SUModelGetEntities(SUModelRef model, SUEntitiesRef* entities) {
    // The root is part of the model object itself, so the handle must not be used after the model
    // is released.
    return Call([&] { Out(entities) = RefTo(&Resolve(model).root); });
}

SUResult SUModelGetAttributeDictionary(SUModelRef model, const char* name, SUAttributeDictionaryRef* dictionary) {
    return Call([&] { Out(dictionary) = RefTo(&FindOrAddDictionary(Resolve(model).dictionaries, TextIn(name))); });
}

SUResult SUModelAddMaterials(SUModelRef model, size_t count, const SUMaterialRef materials[]) {
    return Call([&] {
        Model& target = Resolve(model);
        // A pass of its own, so that the call adds all or nothing on a bad handle: if the third of
        // three materials belongs to another model, the first two are not added either.
        for (const SUMaterialRef material : In(count, materials)) RequireNotForeign(Resolve(material).model, target);
        for (const SUMaterialRef material : In(count, materials)) {
            // Adding has to come before `Take`. The claim may be the only owner, and `Take`'s
            // result is dropped here, so the other order could destroy the material before the
            // model shares it.
            target.Add(Resolve(material));
            Loose::Take(material.ptr);
        }
    });
}

SUResult SUModelGetNumMaterials(SUModelRef model, size_t* count) {
    return Call([&] {
        const Model& source = Resolve(model);
        ListMaterials(source, CountOut(count));
    });
}

SUResult SUModelGetMaterials(SUModelRef model, size_t capacity, SUMaterialRef materials[], size_t* count) {
    return Call([&] {
        const Model& source = Resolve(model);
        ListMaterials(source, ListOut(capacity, materials, count));
    });
}

SUResult SUModelGenerateUniqueMaterialName(SUModelRef model, const char* wanted, SUStringRef* name) {
    return Call([&] { TextOut(name) = Resolve(model).SuggestMaterialName(TextIn(wanted)); });
}

SUResult SUModelAddComponentDefinitions(SUModelRef model, size_t count, const SUComponentDefinitionRef definitions[]) {
    return Call([&] {
        Model& target = Resolve(model);
        for (const SUComponentDefinitionRef definition : In(count, definitions))
            RequireNotForeign(Resolve(definition).entities.model, target);
        // Starts only after each definition was resolved and its owner checked. As with materials,
        // the model gets its share before the claim ends.
        for (const SUComponentDefinitionRef definition : In(count, definitions)) {
            target.Add(Resolve(definition));
            Loose::Take(definition.ptr);
        }
    });
}

SUResult SUModelRemoveComponentDefinitions(SUModelRef model, size_t count, SUComponentDefinitionRef definitions[]) {
    return Call([&] {
        Model& target = Resolve(model);
        std::vector<std::shared_ptr<Definition>> removed;
        for (const SUComponentDefinitionRef definition : In(count, definitions)) {
            // The shares in `removed` keep the definitions alive until the call ends, so their
            // addresses can still be looked up among the claims after the model let go of them.
            removed.push_back(Resolve(definition).shared_from_this());
            // Stricter than for adding: a definition that is in no model is refused too. Nothing
            // has been removed at this point.
            Require(removed.back()->entities.model == &target, SU_ERROR_INVALID_ARGUMENT);
        }
        target.Remove(removed);
        for (const auto& definition : removed) Loose::Take(definition.get());
        // Clears the caller's handles, but only on success. After a failure above they are left as
        // they were.
        std::fill_n(definitions, count, SUComponentDefinitionRef{});
    });
}

SUResult SUModelGetNumComponentDefinitions(SUModelRef model, size_t* count) {
    return CountDefinitions(model, Definition::Kind::Component, count);
}

SUResult SUModelGetComponentDefinitions(SUModelRef model, size_t capacity, SUComponentDefinitionRef definitions[],
                                        size_t* count) {
    return GetDefinitions(model, Definition::Kind::Component, capacity, definitions, count);
}

SUResult SUModelGetNumGroupDefinitions(SUModelRef model, size_t* count) {
    return CountDefinitions(model, Definition::Kind::Group, count);
}

SUResult SUModelGetGroupDefinitions(SUModelRef model, size_t capacity, SUComponentDefinitionRef definitions[],
                                    size_t* count) {
    return GetDefinitions(model, Definition::Kind::Group, capacity, definitions, count);
}

SUResult SUModelGetOptionsManager(SUModelRef model, SUOptionsManagerRef* manager) {
    // The manager is the model under another kind of handle. It keeps the model's type, so that
    // `View` can turn it back and `Resolve` accepts it.
    return Call([&] { Out(manager) = RefTo<SUOptionsManagerRef>(&Resolve(model), SURefType_Model); });
}

SUResult SUOptionsManagerGetOptionsProviderByName(SUOptionsManagerRef manager, const char* name,
                                                  SUOptionsProviderRef* provider) {
    return Call([&] {
        Dictionary* found = FindDictionary(Resolve(View<SUModelRef>(manager)).options, TextIn(name));
        // A provider is a dictionary among the model's options. An unknown name gives null, which
        // `RefTo` turns into an invalid handle.
        return OutIfAny(provider, View<SUOptionsProviderRef>(RefTo(found)));
    });
}

SUResult SUOptionsProviderSetValue(SUOptionsProviderRef provider, const char* key, SUTypedValueRef value) {
    return SUAttributeDictionarySetValue(View<SUAttributeDictionaryRef>(provider), key, value);
}

SUResult SUModelGetRenderingOptions(SUModelRef model, SURenderingOptionsRef* options) {
    return Call([&] { Out(options) = RefTo<SURenderingOptionsRef>(&Resolve(model), SURefType_Model); });
}

SUResult SURenderingOptionsSetValue(SURenderingOptionsRef options, const char* key, SUTypedValueRef value) {
    return Call([&] {
        Model& model = Resolve(View<SUModelRef>(options));
        const bool* draw = std::get_if<bool>(&Resolve(value).data);
        // This is the one option that is taken, and only as a bool. Another key and a value of
        // another type fail with the same error.
        Require(draw && TextIn(key) == "DrawSilhouettes", SU_ERROR_INVALID_ARGUMENT);
        model.drawSilhouettes = *draw;
    });
}
