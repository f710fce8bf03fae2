/*
 * Parses, prints and makes UUIDs; a text is read into a temporary, so that a bad digit halfway
 * leaves the value all zero.
 */
#include "VelmoraCore/util/Guid.h"

#include <charconv>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace xg {

Guid::Guid(std::string_view text) {
    std::string digits(text);
    std::erase(digits, '-');
    if (digits.size() != 2 * value.size()) return;

    boost::uuids::uuid parsed;
    const char* pair = digits.data();
    for (uint8_t& byte : parsed) {
        // Both digits must be consumed: for "4g" the parse stops after one.
        if (std::from_chars(pair, pair + 2, byte, 16).ptr != pair + 2) return;
        pair += 2;
    }
    value = parsed;
}

std::string Guid::str() const {
    return to_string(value);
}

Guid newGuid() {
    Guid guid;
    guid.value = boost::uuids::random_generator()();
    return guid;
}

}  // namespace xg
