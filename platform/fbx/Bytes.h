#pragma once

#include <bit>
#include <cstring>
#include <string_view>

#include "platform/fbx/Node.h"

namespace Fbx {

static_assert(std::endian::native == std::endian::little, "numbers are copied as they lie in the file");

inline constexpr std::string_view binaryMagic = "Kaydara FBX Binary";
inline constexpr std::string_view binaryMagicPadding{"  \0\x1a\0", 5};

/// Stands between the name of an object and its class in a binary document.
inline constexpr std::string_view binaryNameSeparator{"\0\1", 2};

/// Cuts `count` bytes off the front.
inline std::string_view Take(std::string_view& bytes, uint64_t count) {
    if (count > bytes.size()) throw FormatError("the data ends too early");
    const std::string_view front = bytes.substr(0, count);
    bytes.remove_prefix(count);
    return front;
}

template <typename Number>
Number Take(std::string_view& bytes) {
    Number number;
    std::memcpy(&number, Take(bytes, sizeof number).data(), sizeof number);
    return number;
}

template <typename Number>
Number Peek(std::string_view bytes) {
    return Take<Number>(bytes);
}

}  // namespace Fbx
