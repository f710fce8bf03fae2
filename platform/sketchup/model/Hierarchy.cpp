/*
 * Orders nested definitions so that the inner ones come first, and measures the box around a
 * collection with that order. The walk keeps its own stack and notices a definition that contains
 * itself. The meter then needs a single pass: whatever a collection contains has its points and
 * box on record by the time its own turn comes. Erased instances are passed over throughout.
 */
#include "platform/sketchup/model/Hierarchy.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace skp {
namespace {

// Goes depth first and lists a definition once all its instances have been seen. If A holds B and
// C, and C holds B, the order is B, C, A.
class InnermostFirstWalk {
public:
    void Visit(const Definition& definition) {
        Enter(definition);
        while (!path.empty()) {
            auto& [current, next] = path.back();
            if (next == current->entities.instances.size()) {
                finished[current] = true;
                order.push_back(current);
                path.pop_back();
            } else if (const Instance& instance = *current->entities.instances[next++]; !instance.erased) {
                // May grow `path` and so move its items. `next` was therefore advanced beforehand,
                // and neither reference is used after this.
                Enter(*instance.definition);
            }
        }
    }

    std::vector<const Definition*> order;

private:
    void Enter(const Definition& definition) {
        // False means that the definition is still on the path, so meeting it again closes a
        // circle. True means that it is listed already and needs no second visit.
        const auto [entry, isNew] = finished.try_emplace(&definition, false);
        if (isNew)
            path.emplace_back(&definition, 0);
        else if (!entry->second)
            throw std::invalid_argument("a definition contains itself");
    }

    std::vector<std::pair<const Definition*, size_t>> path;
    std::unordered_map<const Definition*, bool> finished;
};

void Enclose(std::optional<Box>& box, const double3& point) {
    box = box ? Box{box->min.Min(point), box->max.Max(point)} : Box{point, point};
}

bool Contains(const Box& outer, const Box& inner) {
    // Boxes that touch or are equal count as contained, since the inner one then adds nothing.
    return outer.min.Min(inner.min) == outer.min && outer.max.Max(inner.max) == outer.max;
}

Box Transformed(const Box& box, const Transform& transform) {
    std::optional<Box> result;
    for (const double x : {box.min.x, box.max.x})
        for (const double y : {box.min.y, box.max.y})
            for (const double z : {box.min.z, box.max.z}) Enclose(result, transform.Apply({x, y, z}));
    return *result;
}

/// Whether a tight box stays tight under it.
bool KeepsAxes(const Transform& transform) {
    // Holds for scaling, mirroring and quarter turns: the row (0, -1, 0) passes, while a turn by
    // 45 degrees mixes two axes in one row. A tiny rounding error fails the test too, which costs
    // time but not accuracy.
    return std::ranges::all_of(transform.linear.rows,
                               [](const double3& row) { return (row.x != 0) + (row.y != 0) + (row.z != 0) <= 1; });
}

std::vector<double3> VerticesInUse(const Geometry& geometry) {
    std::vector<bool> inUse(geometry.vertices.size());
    // Erased edges leave their vertices in the array, where they must not widen the box.
    for (const Edge& edge : geometry.edges)
        if (!edge.erased) inUse[edge.start] = inUse[edge.end] = true;

    std::vector<double3> points;
    ReserveMore(points, inUse.size());
    for (size_t i = 0; i < inUse.size(); ++i)
        if (inUse[i]) points.push_back(geometry.vertices[i]);
    return points;
}

class BoundsMeter {
public:
    /// What the collection contains must have been measured before.
    std::optional<Box> Measure(const Entities& entities) {
        Measured& result = measured[&entities];
        result.points = VerticesInUse(entities);
        for (const double3& point : result.points) Enclose(result.box, point);
        // Runs until `pending` is empty, so the next collection starts with a clean stack.
        for (PushInstances(entities, {}); !pending.empty();) EncloseNext(result.box);
        return result.box;
    }

private:
    struct Measured {
        std::vector<double3> points;
        std::optional<Box> box;
    };

    /// What one instance costs, in points.
    static constexpr int64_t instanceCost = 32;

    void PushInstances(const Entities& entities, const Transform& transform) {
        for (const auto& instance : entities.instances)
            if (!instance->erased)
                pending.emplace_back(&instance->definition->entities, transform * instance->transform);
        // Erased instances are charged as well, because the loop passes them too.
        budget -= instanceCost * std::ssize(entities.instances);
    }

    void EncloseNext(std::optional<Box>& box) {
        // A copy, since the item is removed at once and `PushInstances` adds to the same vector.
        const auto [entities, transform] = pending.back();
        pending.pop_back();
        // Throws when the inner collection has not been measured.
        const Measured& inner = measured.at(entities);
        if (!inner.box) return;

        const Box loose = Transformed(*inner.box, transform);
        // The transformed box is exact in the first case. In the second it may be too large, but
        // it still surrounds everything inside.
        if (KeepsAxes(transform) || budget <= 0) {
            Enclose(box, loose.min);
            Enclose(box, loose.max);
        } else if (!box || !Contains(*box, loose)) {
            // Reached only when the loose box sticks out of what is known. Then the collection's
            // own points are tried one by one, and its instances wait their turn under the
            // combined transform.
            for (const double3& point : inner.points) Enclose(box, transform.Apply(point));
            budget -= std::ssize(inner.points);
            PushInstances(*entities, transform);
        }
    }

    std::unordered_map<const Entities*, Measured> measured;
    std::vector<std::pair<const Entities*, Transform>> pending;

    /// Nesting can multiply the points beyond any patience. Past this many, a turned instance counts with its box.
    int64_t budget = 50'000'000;
};

}  // namespace

std::vector<const Definition*> InnermostFirst(const Entities& entities,
                                              std::span<const std::shared_ptr<Definition>> others) {
    InnermostFirstWalk walk;
    // These go first, but a definition that is also placed in `entities` is still listed once, as
    // the walk remembers it.
    for (const auto& definition : others) walk.Visit(*definition);
    for (const auto& instance : entities.instances)
        if (!instance->erased) walk.Visit(*instance->definition);
    // A member is not moved from by itself on return, so without this the list would be copied.
    return std::move(walk.order);
}

std::optional<Box> BoundsOf(const Entities& entities) {
    BoundsMeter meter;
    for (const Definition* definition : InnermostFirst(entities)) meter.Measure(definition->entities);
    return meter.Measure(entities);
}

}  // namespace skp
