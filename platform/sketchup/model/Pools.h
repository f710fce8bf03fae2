#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace skp {

/// A position in one of a collection's flat arrays.
using Index = uint32_t;
inline constexpr Index none = ~Index{0};

/// The index that the next item of `pool` gets. Throws when the top bit, which some holders use as a flag, is reached.
template <typename Pool>
Index NextIndex(const Pool& pool) {
    if (pool.size() >= none / 2) throw std::length_error("too many elements in one collection");
    return static_cast<Index>(pool.size());
}

/// With millions of elements, faulting in ordinary pages takes longer than all the work on them.
void PreferHugePages(void* memory, size_t size);

/// Makes room in one step, yet leaves many small calls as cheap as appending.
template <typename T>
void ReserveMore(std::vector<T>& pool, size_t more) {
    if (pool.size() + more <= pool.capacity()) return;
    std::vector<T> larger;
    larger.reserve(pool.size() + std::max(more, pool.size()));
    PreferHugePages(larger.data(), larger.capacity() * sizeof(T));
    larger.assign(std::make_move_iterator(pool.begin()), std::make_move_iterator(pool.end()));
    pool.swap(larger);
}

template <typename T>
std::vector<T> MakePool(size_t size) {
    std::vector<T> pool;
    ReserveMore(pool, size);
    pool.resize(size);
    return pool;
}

/// Returns the index that the item gets.
template <typename T>
Index Append(std::vector<T>& pool, std::type_identity_t<T> item) {
    const Index index = NextIndex(pool);
    if (index == pool.capacity()) ReserveMore(pool, 1);
    pool.push_back(std::move(item));
    return index;
}

/// Lets millions of elements name a material or a layer by a small number, and keeps those alive. `none` is null.
template <typename T>
class Palette {
public:
    Index IndexOf(T* item) {
        if (!item) return none;
        if (!items.empty() && items.back().get() == item) return static_cast<Index>(items.size() - 1);
        if (const auto known = indices.find(item); known != indices.end()) return known->second;
        items.push_back(item->shared_from_this());
        return indices[item] = static_cast<Index>(items.size() - 1);
    }

    T* operator[](Index index) const { return index == none ? nullptr : items[index].get(); }
    std::span<const std::shared_ptr<T>> Items() const { return items; }

private:
    std::vector<std::shared_ptr<T>> items;
    std::unordered_map<const T*, Index> indices;
};

/// Something derived from its holder on first demand, by any number of reading threads. A copy starts empty.
template <typename T>
class Lazy {
public:
    Lazy() = default;
    Lazy(const Lazy&) {}
    Lazy& operator=(const Lazy&) {
        Reset();
        return *this;
    }

    template <typename Compute>
    T& Get(Compute compute) const {
        if (!ready.load(std::memory_order_acquire)) {
            const std::lock_guard lock(mutex);
            if (!value) value = std::make_shared<T>(compute());
            ready.store(true, std::memory_order_release);
        }
        return *value;
    }

    /// For the thread that changes the holder, when no other reads it.
    void Reset() {
        ready.store(false, std::memory_order_relaxed);
        value.reset();
    }

private:
    mutable std::mutex mutex;
    mutable std::atomic<bool> ready = false;
    mutable std::shared_ptr<T> value;  // Unlike a unique_ptr, it lets holders get by with a declaration of T.
};

}  // namespace skp
