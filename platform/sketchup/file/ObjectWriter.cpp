/*
 * Spells out a class before its first object, and gives it a slot of its own from the objects'
 * numbering.
 */
#include "platform/sketchup/file/ObjectWriter.h"

#include <algorithm>

namespace skp {

void ObjectWriter::NewClass(Class id) {
    const ClassInfo& info = *std::ranges::find(version8Classes, id, &ClassInfo::id);
    Put(PointerTag::newClass, info.schema, static_cast<uint16_t>(info.name.size()));
    Bytes(info.name);
    classSlots[static_cast<size_t>(id)] = nextSlot++;
}

}  // namespace skp
