#pragma once

#include <vector>

#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// Where the placeholder goes: the model's root, or the innermost of the containers that were made to hold it.
struct ProxyTarget {
    SUEntitiesRef entities;
    std::vector<SUDrawingElementRef> containers;
};

}  // namespace Velmora
