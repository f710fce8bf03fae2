/*
 * Keeps a model's lists, unique names and back-pointers in step with the geometry that uses them.
 * Data filled in directly goes through `Link` once; later changes come through `Add`, `Remove` and
 * `Rename`, and `PrepareToSave` settles the rest before writing. The `model` pointer of a material
 * or of a definition's entities marks what is listed here, and both forms of `Add` do nothing when
 * it is set. Definitions that go are moved to `retired` instead of being freed. How often each
 * definition shows is worked out on demand and then cached.
 */
#include "platform/sketchup/model/Model.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/sketchup/model/Hierarchy.h"

namespace skp {
namespace {

/// In the order of `Uncarried`.
constexpr std::string_view uncarriedNames[] = {"scene",         "text",  "dimension", "guide",
                                               "section plane", "style", "polyline",  "damaged face"};

// Stands in for an empty name. The material register has no separator, so the next ones become
// "Material1" and "Material2".
const std::string unnamedMaterial = "Material";

Dictionaries DefaultOptions() {
    return {
        {"PageOptions", {{"ShowTransition", {true}}, {"TransitionTime", {2.0}}}},
        {"SlideshowOptions", {{"LoopSlideshow", {true}}, {"SlideTime", {1.0}}}},
        {"UnitsOptions",
         {{"LengthPrecision", {4}},
          {"LengthFormat", {0}},
          {"LengthUnit", {0}},
          {"LengthSnapEnabled", {true}},
          {"LengthSnapLength", {0.0625}},
          {"AnglePrecision", {1}},
          {"AngleSnapEnabled", {true}},
          {"SnapAngle", {15.0}},
          {"SuppressUnitsDisplay", {false}},
          {"ForceInchDisplay", {false}}}},
        {"NamedOptions"},
        {"PrintOptions"},
    };
}

// May visit a material several times, once from the collection's own list and again for each live
// instance painted with it, so visitors must bear repeats.
template <typename Visit>
void ForEachMaterial(const Entities& entities, Visit visit) {
    for (const auto& material : entities.materials.Items()) visit(*material);
    for (const auto& instance : entities.instances)
        if (!instance->erased && instance->material) visit(*instance->material);
}

void MarkImageMaterials(Model& model) {
    const auto mark = [](const Entities& entities, bool ofImage) {
        ForEachMaterial(entities, [&](Material& material) { material.ofImage = ofImage; });
    };
    // Images go first, because the passes below overwrite the mark. A material on both an image
    // and a face of the top level is set to true here and to false there, and so is not dropped
    // when the image goes.
    for (const auto& definition : model.definitions)
        if (definition->kind == Definition::Kind::Image) mark(definition->entities, true);

    // One that is also painted on something else is the user's.
    mark(model.root, false);
    for (const auto& definition : model.definitions)
        if (definition->kind != Definition::Kind::Image) mark(definition->entities, false);
}

void RequireOwn(bool own) {
    if (!own) throw std::invalid_argument("something in the model belongs to another");
}

}  // namespace

Model::Model()
    : layers{std::make_shared<Layer>()},
      properties{"ModelProperties",
                 {{"Description", {std::string()}}, {"IsDynamic", {false}}, {"Name", {std::string()}}}},
      options(DefaultOptions()) {
    // The top level belongs to the model from the start, while a definition gets this pointer from
    // `Link` or `Add`.
    root.model = this;
}

Model::~Model() {
    // Emptying the definitions while the lists hold them breaks cycles, and keeps deep nesting off the stack.
    for (const auto* list : {&definitions, &retired}) {
        for (const auto& definition : *list) {
            definition->entities.instances.clear();
            // A handle can keep a definition or material alive longer than the model, and must not
            // be left with a pointer to it.
            definition->entities.model = nullptr;
        }
    }
    for (const auto& material : materials) material->model = nullptr;
}

// A snapshot: the pointers stay good while the definitions live, but a definition added later is
// not in it.
std::vector<Entities*> Model::Collections() {
    std::vector<Entities*> collections{&root};
    for (const auto& definition : definitions) collections.push_back(&definition->entities);
    return collections;
}

std::string Model::TakeName(const Material& material) {
    return materialNames.Take(SuggestMaterialName(material.name));
}

std::string Model::TakeName(const Definition& definition) {
    if (!definition.name.empty()) return definitionNames.Take(definition.name);
    // Must stay in the order of `Definition::Kind`, which is the index. The first unnamed group
    // becomes "Group#1", so a number is there even when the bare stem is free.
    constexpr const char* stems[] = {"Component", "Group", "Image"};
    return definitionNames.Take(definitionNames.Numbered(stems[static_cast<size_t>(definition.kind)]));
}

template <typename Named>
void Model::RegisterNames(const std::vector<std::shared_ptr<Named>>& items, NameRegister& names) {
    // Clashes come last, so that a number given to one never takes away the name of another.
    std::vector<Named*> clashing;
    // With "Door", "Door" and "Door#1", this loop takes the first and the third. The second then
    // finds "Door#1" taken and becomes "Door#2".
    for (const auto& item : items) {
        if (item->name.empty() || names.IsTaken(item->name))
            clashing.push_back(item.get());
        else
            names.Take(item->name);
    }
    for (Named* item : clashing) item->name = TakeName(*item);
}

void Model::Link() {
    // A reader may have emptied the list, but the first layer has to be the default one.
    if (layers.empty()) layers.push_back(std::make_shared<Layer>());
    for (const auto& material : materials) material->model = this;
    for (Entities* entities : Collections()) {
        entities->model = this;
        for (const auto& instance : entities->instances) {
            instance->parent = entities;
            // Counting up is why this may run only once: a second call would double every count.
            // `Remove` relies on the count to decide whether it has to look for instances.
            ++instance->definition->instanceCount;
        }
    }
    RegisterNames(materials, materialNames);
    RegisterNames(definitions, definitionNames);
    MarkImageMaterials(*this);
    // The order it returns is not needed here. The call is for the exception thrown when a
    // definition contains itself.
    InnermostFirst(root, definitions);
}

void Model::PrepareToSave() {
    // Must come before the list lets go of them, so that handles to them stay good.
    for (const auto& definition : definitions)
        if (definition->entities.erased) retired.push_back(definition);
    std::erase_if(definitions, [](const auto& definition) { return definition->entities.erased; });

    // Follows the instances too, so it also meets definitions that are placed but were never
    // listed here; those fail the check.
    for (const Definition* definition : InnermostFirst(root, definitions))
        RequireOwn(definition->entities.model == this);
    // Comes after the erased definitions have left the list, so that their materials no longer
    // count as in use.
    ListWhatIsInUse();
}

void Model::ListWhatIsInUse() {
    // With null among them, something that has no layer passes the checks below.
    std::unordered_set<const Layer*> ownLayers{nullptr};
    for (const auto& layer : layers) ownLayers.insert(layer.get());

    std::unordered_set<const Material*> inUse;
    for (const Entities* entities : Collections()) {
        ForEachMaterial(*entities, [&](Material& material) {
            // Lists a material that has no model yet, which then passes the check. `Add` leaves
            // one of another model alone, and the check throws.
            Add(material);
            RequireOwn(material.model == this);
            inUse.insert(&material);
        });
        // Layers have no pointer to their model, so being in its list is what makes them its own.
        for (const auto& layer : entities->layers.Items()) RequireOwn(ownLayers.contains(layer.get()));
        for (const auto& instance : entities->instances)
            RequireOwn(instance->erased || ownLayers.contains(instance->layer.get()));
    }
    // Only materials of images go when unused. The user's own stay listed even if nothing is
    // painted with them.
    std::erase_if(materials,
                  [&](const auto& material) { return material->ofImage && !inUse.contains(material.get()); });
}

void Model::Add(Material& material) {
    if (material.model) return;
    material.name = TakeName(material);
    // `shared_from_this` needs a material that a `shared_ptr` already owns; one on the stack would
    // make it throw.
    materials.push_back(material.shared_from_this());
    material.model = this;
}

void Model::Add(Definition& definition) {
    if (definition.entities.model) return;
    useCounts.Reset();
    // A list of pending work instead of recursion, so deep nesting does not use up the stack.
    for (std::vector<Definition*> pending{&definition}; !pending.empty();) {
        Definition& next = *pending.back();
        pending.pop_back();
        // Two instances of one definition push it twice, and the second time it already has a
        // model. This also ends the walk when a definition contains itself.
        if (next.entities.model) continue;

        next.name = TakeName(next);
        definitions.push_back(next.shared_from_this());
        next.entities.model = this;
        for (const auto& instance : next.entities.instances) pending.push_back(instance->definition.get());
    }
}

void Model::Remove(std::span<const std::shared_ptr<Definition>> removed) {
    const std::unordered_set<std::shared_ptr<Definition>> doomed(removed.begin(), removed.end());
    const auto isDoomed = [&](const std::shared_ptr<Definition>& definition) { return doomed.contains(definition); };

    // Looking through every collection is slow in a large model, so it is done only if one of them
    // is still placed.
    if (std::ranges::any_of(removed, [](const auto& definition) { return definition->instanceCount > 0; })) {
        for (Entities* entities : Collections())
            for (const auto& instance : entities->instances)
                if (isDoomed(instance->definition)) entities->Erase(*instance);
    }
    for (const auto& definition : removed) {
        definition->entities.Clear();
        definition->entities.model = nullptr;
        definition->entities.erased = true;
        // Frees the name for a later definition, although the retired one still carries it.
        definitionNames.Free(definition->name);
        retired.push_back(definition);
    }

    // From the back, where a short-lived definition is.
    auto first = definitions.end();
    // Steps back until all are found. If only the last of 1000 goes, that is one step, and
    // `remove_if` looks at one element. If one is not listed, the walk ends at the beginning and
    // the result is still right.
    for (size_t found = 0; found < doomed.size() && first != definitions.begin();) found += isDoomed(*--first);
    definitions.erase(std::remove_if(first, definitions.end(), isDoomed), definitions.end());
}

// Does not reserve the name, so two calls in a row can give the same one.
std::string Model::SuggestMaterialName(const std::string& wanted) {
    return materialNames.Suggest(wanted.empty() ? unnamedMaterial : wanted);
}

void Model::Rename(Material& material, const std::string& name) {
    // The old name is freed first, so that renaming "Oak" to "Oak" does not end in "Oak1".
    materialNames.Free(std::exchange(material.name, name));
    material.name = TakeName(material);
}

void Model::Rename(Definition& definition, const std::string& name) {
    definitionNames.Free(std::exchange(definition.name, name));
    // An empty name brings back a numbered one such as "Component#1".
    definition.name = TakeName(definition);
}

size_t Model::CountUses(const Definition& definition) const {
    const auto& counts = useCounts.Get([&] {
        std::unordered_map<const Definition*, size_t> uses;
        const auto handDown = [&](const Entities& entities, size_t times) {
            for (const auto& instance : entities.instances) {
                if (instance->erased) continue;
                size_t& count = uses[instance->definition.get()];
                // Stops at the largest value instead of wrapping: 64 levels with two instances
                // each would already give 2 to the power of 64.
                count += std::min(times, std::numeric_limits<size_t>::max() - count);
            }
        };
        handDown(root, 1);
        const std::vector<const Definition*> order = InnermostFirst(root);
        // From the outside in, so a definition's count is complete before it is handed down. With
        // two tables at the top and four legs in each, the table gets 2 and the leg 4 times 2, or
        // 8.
        for (auto outer = order.rbegin(); outer != order.rend(); ++outer) handDown((*outer)->entities, uses[*outer]);
        return uses;
    });
    const auto found = counts.find(&definition);
    // A definition that nothing visible places has no entry.
    return found == counts.end() ? 0 : found->second;
}

std::string Model::DescribeUncarried() const {
    std::vector<std::string> parts;
    // The map is sorted by kind, so the parts come in the order of the enumeration; without any,
    // the text is empty.
    for (const auto& [kind, count] : uncarried)
        if (count > 0)
            parts.push_back(
                fmt::format("{} {}{}", count, uncarriedNames[static_cast<size_t>(kind)], count == 1 ? "" : "s"));
    return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace skp
