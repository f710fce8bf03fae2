/*
 * Keeps instance counts, parent links and generations in step while a collection's instances come
 * and go. Adding raises a definition's count, erasing lowers it, and `MakeUnique` moves one
 * placement over to a copy. Erased instances stay in their vector, only flagged.
 */
#include "platform/sketchup/model/Entities.h"

#include "platform/sketchup/model/Model.h"

namespace skp {

void Entities::Add(std::shared_ptr<Instance> instance) {
    Instance& added = *instances.emplace_back(std::move(instance));
    added.parent = this;
    ++added.definition->instanceCount;
    if (!model) return;
    model->Add(*added.definition);
    model->useCounts.Reset();
}

void Entities::Erase(Instance& instance) {
    if (model) model->useCounts.Reset();
    // A work list replaces recursion into nested groups. An instance already erased is skipped, so
    // its definition's count never drops twice for it.
    for (std::vector<Instance*> pending{&instance}; !pending.empty();) {
        Instance& next = *pending.back();
        pending.pop_back();
        if (std::exchange(next.erased, true)) continue;

        Definition& definition = *next.definition;
        // For a group placed twice, the first erase takes the count from 2 to 1 and stops here;
        // the second reaches 0 and empties the definition.
        if (--definition.instanceCount > 0 || definition.kind == Definition::Kind::Component) continue;
        definition.entities.ClearGeometry();
        definition.entities.erased = true;
        for (const auto& inner : definition.entities.instances) pending.push_back(inner.get());
    }
}

Index LentDictionaries::Lend(const Loan& loan) {
    const auto [place, added] = places.try_emplace(loan.dictionary, NextIndex(loans));
    if (added) loans.push_back(loan);
    return place->second;
}

void LentDictionaries::Return(std::initializer_list<SparseEntities*> records) {
    if (!adopted.empty()) {
        for (SparseEntities* kind : records) {
            for (auto& [index, record] : *kind) {
                Dictionaries& own = record.dictionaries;
                for (auto next = own.begin(); next != own.end();) {
                    // Advances before the splice, which moves this node into `orphans` without
                    // changing its address.
                    const auto dictionary = next++;
                    if (adopted.contains(&*dictionary)) orphans.splice(orphans.end(), own, dictionary);
                }
            }
        }
    }
    loans.clear();
    places.clear();
    adopted.clear();
}

void Entities::ClearGeometry() {
    // Must precede the assignment below, which discards the records that hold the dictionaries.
    lentDictionaries.Return({&vertexEntities, &edgeEntities, &faceEntities});
    Geometry::operator=({});
    ++generation;
    id.Renew();
}

void Entities::Clear() {
    ClearGeometry();
    for (const auto& instance : instances) Erase(*instance);
}

void MakeUnique(Instance& group) {
    Definition& shared = *group.definition;
    if (shared.instanceCount < 2) return;

    const auto own = std::make_shared<Definition>(shared);
    own->name.clear();
    own->guid = {};
    own->instanceCount = 1;
    // The copied list still points at the shared definition's instances, so it is refilled with
    // copies, whose own definitions remain shared.
    own->entities.model = nullptr;
    own->entities.instances.clear();
    for (const auto& inner : shared.entities.instances)
        if (!inner->erased) own->entities.Add(std::make_shared<Instance>(*inner));

    --shared.instanceCount;
    group.definition = own;
    if (Model* model = group.parent->model) model->Add(*own);
}

}  // namespace skp
