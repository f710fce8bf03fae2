#pragma once

#include <string>
#include <string_view>

#include <boost/uuid/uuid.hpp>

namespace xg {

class Guid {
public:
    /// All zero, which is not valid.
    Guid() = default;

    /// From 32 hexadecimal digits of either case, with hyphens anywhere. Any other text gives all zero.
    explicit Guid(std::string_view text);

    bool isValid() const { return !value.is_nil(); }

    /// Lower-case digits in groups of 8, 4, 4, 4 and 12.
    std::string str() const;

    friend bool operator==(const Guid& a, const Guid& b) { return a.value == b.value; }
    friend bool operator<(const Guid& a, const Guid& b) { return a.value < b.value; }
    friend Guid newGuid();

private:
    boost::uuids::uuid value{};
};

Guid newGuid();

}  // namespace xg
