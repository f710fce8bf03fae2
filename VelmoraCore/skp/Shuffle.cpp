#include "VelmoraCore/skp/Shuffle.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace Velmora::SkpUtil {
namespace {

constexpr uint64_t generatorValues = std::minstd_rand::max() - std::minstd_rand::min() + 1;
constexpr unsigned usableBits = 30;

/// Outputs from here on are rejected, so that all words of that width are equally likely.
constexpr uint64_t Limit(unsigned bits) {
    return generatorValues >> bits << bits;
}

uint64_t DrawWord(std::minstd_rand& generator, unsigned bits) {
    for (;;) {
        const uint64_t value = generator() - std::minstd_rand::min();
        if (value < Limit(bits)) return value % (uint64_t{1} << bits);
    }
}

}  // namespace

uint64_t Draw(std::minstd_rand& generator, uint64_t max) {
    const auto bits = static_cast<unsigned>(std::bit_width(max));
    unsigned words = (bits + usableBits - 1) / usableBits;
    // Narrower words are worth one more when too many wide ones would be rejected.
    if (const uint64_t limit = Limit(bits / words); generatorValues - limit > limit / words) ++words;
    const unsigned narrowWords = words - bits % words;

    for (;;) {
        uint64_t candidate = 0;
        for (unsigned word = 0; word < words; ++word) {
            const unsigned width = bits / words + (word < narrowWords ? 0 : 1);
            candidate = candidate << width | DrawWord(generator, width);
        }
        if (candidate <= max) return candidate;
    }
}

std::vector<uint64_t> ShuffledPrefix(uint64_t size, uint64_t count) {
    // An entry is final once its position has had its draw, and the few that were exchanged are all there is to store.
    std::unordered_map<uint64_t, uint64_t> exchanged;
    const auto entry = [&](uint64_t i) -> uint64_t& { return exchanged.try_emplace(i, i).first->second; };

    std::minstd_rand generator;
    std::vector<uint64_t> prefix(std::min(size, count));
    for (uint64_t i = 0; i < prefix.size(); ++i) {
        if (i + 1 < size) std::swap(entry(i), entry(i + Draw(generator, size - 1 - i)));
        prefix[i] = entry(i);
    }
    return prefix;
}

}  // namespace Velmora::SkpUtil
