#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// What a number field can hold. A renderer or an export reads every field, so a value outside is refused where it
// enters, never clamped on the way out.
namespace Velmora {

/// A value that its field cannot take. The text names the field and says what it takes.
struct InvalidValue : std::invalid_argument {
    InvalidValue(std::string_view field, std::string_view takes)
        : invalid_argument(std::string(field).append(" must be ").append(takes)) {}
};

struct Range {
    double lowest;
    double highest;
    std::string_view takes;  ///< As the host reads it: "a number from 0 to 1".
    bool lowestIncluded = true;
    bool whole = false;
    std::optional<double> alsoTakes{};  ///< A value outside that stands for "none".

    bool Holds(double value) const;

    /// Throws `InvalidValue` naming `field` unless the range holds `value`.
    void Check(std::string_view field, double value) const;
};

/// Shares, such as an opacity or a colour's channel.
inline constexpr Range shareRange{0, 1, "a number from 0 to 1"};

}  // namespace Velmora
