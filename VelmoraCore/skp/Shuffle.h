#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <vector>

// A shuffle that gives the same order on every platform, which `std::shuffle` and the distributions do not.
namespace Velmora::SkpUtil {

/// A uniform draw from 0 to `max`, both included. `max` is at least 1.
uint64_t Draw(std::minstd_rand& generator, uint64_t max);

template <typename T>
void Shuffle(std::span<T> list) {
    std::minstd_rand generator;
    for (size_t i = 0; i + 1 < list.size(); ++i) std::swap(list[i], list[i + Draw(generator, list.size() - 1 - i)]);
}

/// The first `count` entries of the shuffled list 0, 1, ... `size` - 1, at a cost that depends on `count` alone.
std::vector<uint64_t> ShuffledPrefix(uint64_t size, uint64_t count);

}  // namespace Velmora::SkpUtil
