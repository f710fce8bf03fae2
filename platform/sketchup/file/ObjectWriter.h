#pragma once

#include <array>

#include "platform/sketchup/file/ByteWriter.h"
#include "platform/sketchup/file/Format.h"

namespace skp {

inline constexpr uint16_t nullPointer = 0;

/// An `Entity` body without dictionaries.
inline constexpr uint16_t plainEntity = nullPointer;

/// Writes the pointers of an archive. The caller remembers the slots of the objects that it points to again.
class ObjectWriter : public ByteWriter {
public:
    using ByteWriter::ByteWriter;

    /// Introduces an object, whose body must follow.
    Slot New(Class id) {
        if (const Slot known = classSlots[static_cast<size_t>(id)]; !known) {
            NewClass(id);
        } else if (known < PointerTag::wide) {
            Put(static_cast<uint16_t>(known | PointerTag::classBit));
        } else {
            Put(PointerTag::wide, known | PointerTag::wideClassBit);
        }
        return nextSlot++;
    }

    void Refer(Slot slot) {
        if (slot < PointerTag::wide) {
            Put(static_cast<uint16_t>(slot));
        } else {
            Put(PointerTag::wide, slot);
        }
    }

    /// Refers to `slot`, or while that is 0 introduces the object and answers that its body must follow.
    bool Introduce(Class id, Slot& slot) {
        if (slot) {
            Refer(slot);
            return false;
        }
        slot = New(id);
        return true;
    }

    void Count(size_t count) { Put(static_cast<uint32_t>(count)); }

private:
    void NewClass(Class id);

    std::array<Slot, classCount> classSlots{};
    Slot nextSlot = firstFreeSlot;
};

}  // namespace skp
