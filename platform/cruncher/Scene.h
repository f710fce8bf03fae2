#pragma once

#include <span>

#include "platform/cruncher/Object.h"

namespace mootools {

class C3DSceneNode {
public:
    void SetObject(C3DGeomObject newObject) { object = std::move(newObject); }
    const C3DGeomObject& GetObject() const { return object; }

private:
    C3DGeomObject object;
};

/// Keeps its nodes in the order in which they were added.
class C3DScene {
public:
    void AddNode(C3DSceneNode node) { nodes.push_back(std::move(node)); }
    std::span<const C3DSceneNode> GetNodes() const { return nodes; }

private:
    std::vector<C3DSceneNode> nodes;
};

}  // namespace mootools
