#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "apputil/AtomicFile.h"

namespace skp {

/// Writes little-endian values through a buffer. The file appears on `Commit`; failures throw as `AtomicFile`'s do.
class ByteWriter {
public:
    explicit ByteWriter(const boost::filesystem::path& path) : file(path) {}

    /// Each value takes the width of its type, so 1 is four bytes, 1.0 eight and true one. A text becomes UTF-16.
    template <typename... T>
    void Put(const T&... values) {
        (PutOne(values), ...);
    }

    void Bytes(std::string_view bytes);
    void Commit();

private:
    static constexpr size_t bufferSize = 1 << 18;

    template <typename T>
    void PutOne(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            String(value);
        } else {
            static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_same_v<T, size_t>);
            if (used + sizeof value > bufferSize) [[unlikely]]
                Flush();
            std::memcpy(buffer.data() + used, &value, sizeof value);
            used += sizeof value;
        }
    }

    void String(std::string_view text);
    void Flush();

    BrennickUtil::AtomicFile file;
    std::vector<char> buffer = std::vector<char>(bufferSize);
    size_t used = 0;
};

}  // namespace skp
