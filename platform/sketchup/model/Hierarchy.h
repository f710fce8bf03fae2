#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/sketchup/model/Entities.h"

// Walks through nested definitions. None recurses, so no depth is too great, and each throws `std::invalid_argument`
// when a definition contains itself.
namespace skp {

/// The definitions inside `entities` at any depth, and `others` with those inside them: each once, and after all that
/// it contains.
std::vector<const Definition*> InnermostFirst(const Entities& entities,
                                              std::span<const std::shared_ptr<Definition>> others = {});

struct Box {
    double3 min, max;
};

/// Around all edges at any depth; nothing when there are none.
std::optional<Box> BoundsOf(const Entities& entities);

}  // namespace skp
