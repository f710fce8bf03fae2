#pragma once

#include "platform/cruncher/Corners.h"

namespace mootools {

/// Numbers the indices that are in use from 0, in the order of their first use.
class Renumbering {
public:
    explicit Renumbering(size_t indexCount) : numbers(indexCount, noIndex) {}

    uint32_t Add(uint32_t index) {
        if (numbers[index] == noIndex) {
            numbers[index] = static_cast<uint32_t>(originals.size());
            originals.push_back(index);
        }
        return numbers[index];
    }

    uint32_t OriginalOf(uint32_t number) const { return originals[number]; }

    /// The value of each index in use, by its new number.
    template <typename ValueAt>
    std::vector<math::float3> Gather(ValueAt valueAt) const {
        std::vector<math::float3> values(originals.size());
        std::ranges::transform(originals, values.begin(), valueAt);
        return values;
    }

private:
    std::vector<uint32_t> numbers;
    std::vector<uint32_t> originals;
};

}  // namespace mootools
