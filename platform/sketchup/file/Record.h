#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/sketchup/file/ByteReader.h"

namespace skp {

/// A view of one node in the tree of "model.dat": a tag, and a payload that is either a value or more records.
/// An absent record acts as an empty one, so paths can be followed without checks. Faults throw `FormatError`.
class Record {
public:
    class Iterator;

    Record() = default;
    explicit Record(std::string_view payload, uint16_t tag = 0) : payload(payload), tag(tag) {}

    uint16_t Tag() const { return tag; }
    bool IsEmpty() const { return payload.empty(); }

    /// The children.
    Iterator begin() const;
    std::default_sentinel_t end() const { return {}; }

    /// The first child with that tag.
    Record operator[](uint16_t childTag) const;

    template <typename Visit>
    void ForEach(uint16_t childTag, Visit visit) const;

    /// The children of a list.
    size_t CountItems() const;

    /// As wide as the payload; 0 for an empty one.
    uint64_t Integer() const {
        Expect(payload.size() <= sizeof(uint64_t), "an integer is too wide");
        uint64_t value = 0;
        for (size_t i = payload.size(); i-- > 0;) value = value << 8 | static_cast<uint8_t>(payload[i]);
        return value;
    }

    bool Bool() const { return Integer() != 0; }
    std::string String() const;
    std::string_view Bytes() const { return payload; }

    /// `fallback` for an empty payload.
    template <typename T>
    T As(const T& fallback) const {
        return payload.empty() ? fallback : ByteReader(payload).Read<T>();
    }

private:
    std::string_view payload;
    uint16_t tag = 0;
};

class Record::Iterator {
public:
    explicit Iterator(std::string_view records) : in(records) { ++*this; }

    const Record& operator*() const { return current; }
    bool operator==(std::default_sentinel_t) const { return done; }

    Iterator& operator++() {
        done = in.Remaining() == 0;
        if (!done) {
            current.tag = in.U16();
            current.payload = in.Bytes(in.U32());
        }
        return *this;
    }

private:
    ByteReader in;
    Record current;
    bool done = false;
};

inline Record::Iterator Record::begin() const {
    return Iterator(payload);
}

inline Record Record::operator[](uint16_t childTag) const {
    for (const Record& child : *this) {
        if (child.tag == childTag) return child;
    }
    return {};
}

template <typename Visit>
void Record::ForEach(uint16_t childTag, Visit visit) const {
    for (const Record& child : *this) {
        if (child.tag == childTag) visit(child);
    }
}

}  // namespace skp
