#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/math/Vector.h"
#include "platform/sketchup/file/FileWindow.h"

namespace skp {

static_assert(std::endian::native == std::endian::little, "numbers are copied to and from files as they are");

/// Throws `FormatError`.
[[noreturn]] void Damaged(const char* what);

inline void Expect(bool condition, const char* otherwise) {
    if (!condition) [[unlikely]]
        Damaged(otherwise);
}

/// Reads little-endian values from bytes or a file that it does not own. Throws `FormatError` rather than pass their
/// end.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : rest(bytes) {}
    explicit ByteReader(FileWindow& file) : file(&file) {}

    size_t Remaining() const { return rest.size() + (file ? file->Unseen() : 0); }

    /// Whether these bytes come next.
    bool Sees(std::string_view bytes);

    /// Those of a file stay valid only until the next read.
    std::string_view Bytes(size_t count) {
        if (count > rest.size()) [[unlikely]]
            Fetch(count);
        const std::string_view bytes(rest.data(), count);
        rest.remove_prefix(count);
        return bytes;
    }

    void Skip(size_t count) { Bytes(count); }

    template <typename T>
    T Read() {
        T value;
        std::memcpy(&value, Bytes(sizeof value).data(), sizeof value);
        return value;
    }

    uint8_t U8() { return Read<uint8_t>(); }
    uint16_t U16() { return Read<uint16_t>(); }
    uint32_t U32() { return Read<uint32_t>(); }
    bool Bool() { return U8() != 0; }

    double F64() { return Read<double>(); }
    math::double3 Vec() { return Read<math::double3>(); }

    /// Calls `readItem` for each item of a list, and returns their number. Items take bytes, so a false count soon
    /// ends.
    template <typename ReadItem>
    size_t List(ReadItem readItem) {
        const uint32_t count = U32();
        for (uint32_t i = 0; i < count; ++i) readItem();
        return count;
    }

    void SkipList(size_t itemSize);

    /// A UTF-16 string, as UTF-8.
    std::string String();
    void SkipString() { StringBytes(); }

    /// Whether a read has failed for lack of bytes.
    bool IsExhausted() const { return exhausted; }

private:
    std::string_view StringBytes();
    void Fetch(size_t count);

    std::string_view rest;
    FileWindow* file = nullptr;
    bool exhausted = false;
};

}  // namespace skp
