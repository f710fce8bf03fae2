#include "VelmoraCore/settings/Ranges.h"

#include <cmath>

namespace Velmora {

bool Range::Holds(double value) const {
    if (alsoTakes == value) return true;
    const bool aboveLowest = lowestIncluded ? value >= lowest : value > lowest;
    // Comparisons with NaN fail, so it is refused with the infinities.
    return std::isfinite(value) && aboveLowest && value <= highest && (!whole || std::trunc(value) == value);
}

void Range::Check(std::string_view field, double value) const {
    if (!Holds(value)) throw InvalidValue(field, takes);
}

}  // namespace Velmora
