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

    std::span<const uint32_t> Originals() const { return originals; }

private:
    std::vector<uint32_t> numbers;
    std::vector<uint32_t> originals;
};

}  // namespace mootools
