#pragma once

#include <cmath>
#include <optional>
#include <span>

#include "platform/cruncher/Object.h"

namespace mootools {

class C3DSceneNode {
public:
    void SetObject(C3DGeomObject newObject) { object = std::move(newObject); }
    const C3DGeomObject& GetObject() const { return object; }

    /// The largest factor by which the scene shows the object, 1 unless set. A change in its shape counts that much.
    void SetPlacementScale(double scale) { placementScale = std::isfinite(scale) ? std::max(scale, 0.0) : 1; }
    double GetPlacementScale() const { return placementScale; }

    /// How often the scene shows the object, 1 unless set. Each shows a change in its shape.
    void SetPlacementCount(size_t count) { placementCount = count; }
    size_t GetPlacementCount() const { return placementCount; }

    /// Nodes of one group are placed by the same transforms, so that where their objects meet, one surface runs on
    /// from one into the other. None unless set: the node is placed alone.
    void SetPlacementGroup(size_t group) { placementGroup = group; }
    std::optional<size_t> GetPlacementGroup() const { return placementGroup; }

private:
    C3DGeomObject object;
    double placementScale = 1;
    size_t placementCount = 1;
    std::optional<size_t> placementGroup;
};

/// Keeps its nodes in the order in which they were added.
class C3DScene {
public:
    void AddNode(C3DSceneNode node) { nodes.push_back(std::move(node)); }
    std::span<const C3DSceneNode> GetNodes() const { return nodes; }

    /// The diagonal of a box around all that the scene shows, in its units; 0 where it is not known.
    void SetSize(double diagonal) { size = std::isfinite(diagonal) ? std::max(diagonal, 0.0) : 0; }
    double GetSize() const { return size; }

private:
    std::vector<C3DSceneNode> nodes;
    double size = 0;
};

}  // namespace mootools
