#pragma once

#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fbx/Node.h"

namespace Fbx {

/// An object of an FBX 6 document, with what is connected to it in the order of the connections.
struct LegacyObject {
    using List = std::vector<const LegacyObject*>;

    const Node& node;
    std::string_view name;  ///< As the user gave it: without the class, and without a suffix that avoids a clash.

    const LegacyObject* parent = nullptr;  ///< The model that a model hangs on.
    bool isPlaced = false;                 ///< A model that is in the tree, unlike the cameras of the viewports.
    const Node* mesh = nullptr;            ///< The node that holds a model's vertices.
    const LegacyObject* video = nullptr;
    List materials{};
    List textures{};
    std::vector<std::pair<std::string_view, const LegacyObject*>> propertyTextures{};

    bool Is(std::string_view kind) const { return node.name == kind; }
};

/// The objects of an FBX 6 document, which refer to each other by name. Connections to what is not there are ignored.
std::deque<LegacyObject> ReadLegacyScene(const Node& document);

}  // namespace Fbx
