#pragma once

#include <unordered_map>

#include "platform/sketchup/file/ObjectWriter.h"
#include "platform/sketchup/model/Geometry.h"

namespace skp {

/// The slots of the materials, layers and definitions written so far. Null and the default layer have slot 0.
using SharedSlots = std::unordered_map<const Entity*, Slot>;

/// What follows the `Entity` of anything drawn.
inline void WriteDrawing(ObjectWriter& out, Slot material = 0, DrawingFlags flags = {}, Slot layer = 0) {
    out.Refer(material);
    out.Put(std::array<bool, 6>{flags.hidden, flags.castsShadows, flags.receivesShadows, flags.soft, flags.smooth,
                                flags.locked});
    out.Refer(layer);
}

/// Writes the edges and faces that are not erased, as items of a collection's list.
void WriteGeometry(ObjectWriter& out, const Geometry& geometry, const SharedSlots& shared);

}  // namespace skp
