#pragma once

#include <array>
#include <vector>

#include "platform/sketchup/file/ByteReader.h"
#include "platform/sketchup/file/Format.h"
#include "platform/sketchup/model/Pools.h"

namespace skp {

/// Reads the pointers of an archive, and keeps its table of slots and its version map.
class ObjectReader : public ByteReader {
public:
    struct Pointer {
        Slot slot = 0;
        Class id = Class::Other;
        bool isNew = false;  ///< Its body follows.
    };

    struct Object {
        Index index = none;  ///< Free for the caller to say where it keeps the object.
        Class id = Class::Other;
        bool isClass = false;
    };

    explicit ObjectReader(const ByteReader& in) : ByteReader(in) {}

    void ReadVersionMap();

    /// 0 for a class that the version map lacks.
    uint32_t Schema(Class id) const { return schemas[static_cast<size_t>(id)]; }

    Pointer ReadPointer() {
        const uint16_t tag = U16();
        if (tag == 0) return {};
        if (tag == PointerTag::newClass) return NewObject(ReadClass());

        const uint32_t classBit = tag == PointerTag::wide ? PointerTag::wideClassBit : PointerTag::classBit;
        const uint32_t number = tag == PointerTag::wide ? U32() : tag;
        const Slot slot = number & ~classBit;
        const bool namesClass = number & classBit;
        Expect(slot < slots.size() && slots[slot].isClass == namesClass, "a pointer leads nowhere");
        return namesClass ? NewObject(slots[slot].id) : Pointer{slot, slots[slot].id};
    }

    /// Null, or to an object of that class.
    Pointer ReadPointer(Class expected) {
        const Pointer pointer = ReadPointer();
        Expect(!pointer.slot || pointer.id == expected, "a pointer leads to the wrong class");
        return pointer;
    }

    Object& operator[](Slot slot) { return slots[slot]; }

private:
    Class ReadClass();

    Pointer NewObject(Class id) { return {Append(slots, {.id = id}), id, true}; }

    std::vector<Object> slots = std::vector<Object>(firstFreeSlot);
    std::array<uint32_t, classCount> schemas{};
};

}  // namespace skp
