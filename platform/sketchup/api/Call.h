#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <type_traits>

#include "platform/sketchup/include/SketchUpAPI.h"
#include "platform/sketchup/model/Transform.h"

// The frame of every SU function, and its plain arguments.
namespace skp::api {

/// Ends the SU function at hand with that result. For misuse and failure only: it is too slow for `SU_ERROR_NO_DATA`.
[[noreturn]] void Fail(SUResult result);

inline void Require(bool condition, SUResult otherwise) {
    if (!condition) Fail(otherwise);
}

/// For use in a handler.
SUResult ResultOfException() noexcept;

/// Runs the body of an SU function, which returns either a result or nothing for success.
template <typename Body>
SUResult Call(Body body) noexcept {
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return SU_ERROR_NONE;
        } else {
            return body();
        }
    } catch (...) {
        return ResultOfException();
    }
}

template <typename T>
const T& In(const T* input) {
    Require(input, SU_ERROR_NULL_POINTER_INPUT);
    return *input;
}

template <typename T>
std::span<T> In(size_t count, T* items) {
    Require(items || count == 0, SU_ERROR_NULL_POINTER_INPUT);
    return {items, count};
}

/// As valid UTF-8, so that two names which differ here still differ in a file.
std::string TextIn(const char* text);

/// Fails unless it is finite.
Transform TransformIn(const SUTransformation* transform);
SUTransformation ToSU(const Transform& transform);

template <typename T>
T& Out(T* output) {
    Require(output, SU_ERROR_NULL_POINTER_OUTPUT);
    return *output;
}

template <typename Triple>
Triple As(const math::double3& v) {
    return {v.x, v.y, v.z};
}

/// Stores a handle that is invalid when the thing is absent.
template <typename Ref>
SUResult OutIfAny(Ref* output, Ref found) {
    Ref& target = Out(output);
    if (!found) return SU_ERROR_NO_DATA;
    target = found;
    return SU_ERROR_NONE;
}

/// The caller's array in the second call of "count, then fetch". What does not fit is dropped.
template <typename T>
class ListOut {
public:
    ListOut(size_t capacity, T* items, size_t* written) : items(items, capacity), count(Out(written)) {
        Require(items || capacity == 0, SU_ERROR_NULL_POINTER_OUTPUT);
        count = 0;
    }

    void operator()(const T& item) const {
        if (count < items.size()) items[count++] = item;
    }

private:
    std::span<T> items;
    size_t& count;
};

/// Takes the place of a `ListOut` in the first call.
class CountOut {
public:
    explicit CountOut(size_t* counted) : count(Out(counted)) { count = 0; }

    void operator()(const auto&) const { ++count; }

private:
    size_t& count;
};

}  // namespace skp::api
