#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Velmora {

/// A fault in one part of a JSON form, led by where it lies: "rule 2: action 0: opacity must be ...".
struct ReadError : std::runtime_error {
    ReadError(std::string_view where, const std::exception& cause);

    /// The JSON library could not read the part, as opposed to a value it read that cannot be used.
    bool malformed;
};

/// Runs `read`, and leads what it throws with `where`.
template <typename Read>
void ReadAt(std::string_view where, Read&& read) {
    try {
        read();
    } catch (const std::exception& cause) {
        throw ReadError(where, cause);
    }
}

}  // namespace Velmora
