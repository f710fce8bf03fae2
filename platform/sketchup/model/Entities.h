#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sketchup/model/Geometry.h"
#include "platform/sketchup/model/Transform.h"

namespace skp {

struct Definition;
struct Entities;

/// A component instance, a group or an image, as its definition's kind says.
struct Instance : Entity {
    std::shared_ptr<Definition> definition;  ///< Never null.
    Transform transform;
    std::string name;
    std::shared_ptr<Material> material;
    std::shared_ptr<Layer> layer;  ///< Null is the default layer.
    DrawingFlags flags;
    bool erased = false;  ///< It then stays in its place only for the sake of handles to it.

    Entities* parent = nullptr;  ///< Kept by the model.
};

/// The dictionaries of a collection's edges and faces that handles name, each by a place of its own here. They go with
/// the geometry, except those that a caller made and gave through a handle of its own, which goes on naming them.
/// A copy starts empty, as its dictionaries are others.
class LentDictionaries {
public:
    struct Loan {
        Dictionary* dictionary = nullptr;
        const SparseEntities* records = nullptr;  ///< Those of its owner's kind,
        Index owner = 0;                          ///< and its owner's place.
    };

    LentDictionaries() = default;
    LentDictionaries(const LentDictionaries&) {}
    LentDictionaries& operator=(const LentDictionaries&) = delete;

    /// The same place each time for the same dictionary.
    Index Lend(const Loan& loan);

    /// Null for a place that was never given out.
    const Loan* At(Index place) const { return place < loans.size() ? &loans[place] : nullptr; }

    /// For a dictionary that the caller made and now puts into a record.
    void Adopt(const Dictionary& dictionary) { adopted.insert(&dictionary); }

    /// Before the geometry is cleared: keeps what was adopted out of `records`, and forgets every place.
    void Return(std::initializer_list<SparseEntities*> records);

private:
    std::vector<Loan> loans;
    std::unordered_map<const Dictionary*, Index> places;
    std::unordered_set<const Dictionary*> adopted;
    Dictionaries orphans;
};

/// The content of a model's top level or of a definition.
struct Entities : Geometry {
    std::vector<std::shared_ptr<Instance>> instances;

    /// Drawn anew each time the geometry is cleared, so that an element's persistent ID, which counts its place from
    /// this, is never given twice.
    EntityId id;
    Model* model = nullptr;  ///< Kept by the model.

    /// Grows each time the geometry is cleared, which frees its places for what is added after.
    uint64_t generation = 0;

    /// With its definition, which is then gone from the model and kept only for the sake of handles to it: a handle
    /// to the collection or into it fails, and nothing can be added.
    bool erased = false;

    LentDictionaries lentDictionaries;

    /// Takes an instance that is nowhere yet. Its definition joins the model, if this collection has one.
    void Add(std::shared_ptr<Instance> instance);

    /// A group's or an image's definition is erased with its last instance.
    void Erase(Instance& instance);

    void ClearGeometry();
    void Clear();
};

struct Behavior {
    bool glues = false;
    bool cutsOpening = false;
    uint32_t snapPlane = 0;
    bool alwaysFacesCamera = false;
    bool shadowsFaceSun = false;
};

/// Always owned by a `shared_ptr`.
struct Definition : Entity, std::enable_shared_from_this<Definition> {
    enum class Kind : uint32_t { Component = 0, Group = 1, Image = 2 };
    using Guid = std::array<uint8_t, 16>;

    Kind kind = Kind::Component;
    std::string name;
    std::string description;
    Guid guid{};  ///< All zero unless it came from a file, and not checked for being unique.
    double3 insertionPoint;
    Behavior behavior;
    Entities entities;

    // Kept by the model. It is erased when its `entities` are.
    size_t instanceCount = 0;  ///< The instances of it that are in some collection.
};

/// Gives a group that shares its definition a copy of its own.
void MakeUnique(Instance& group);

}  // namespace skp
