/*
 * Gives two- and three-component vectors as plain aggregates that start at zero, with their
 * arithmetic, products and tests. Operators and methods hand back new values; += alone changes the
 * vector it is called on. Lengths, normalisation and angles all rest on Dot.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace math {

template <typename T>
struct Vector2 {
    T x = 0;
    T y = 0;

    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
    friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(const Vector2& v, T s) { return {v.x * s, v.y * s}; }

    constexpr T Dot(const Vector2& o) const { return x * o.x + y * o.y; }

    /// Positive when `o` lies counter-clockwise of this vector.
    constexpr T Cross(const Vector2& o) const { return x * o.y - y * o.x; }
};

template <typename T>
struct Vector3 {
    T x = 0;
    T y = 0;
    T z = 0;

    /// From any type with `x`, `y` and `z`: another precision, or another library's vector.
    template <typename Other>
    static constexpr Vector3 From(const Other& v) {
        return {static_cast<T>(v.x), static_cast<T>(v.y), static_cast<T>(v.z)};
    }

    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
    friend constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
    friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator*(const Vector3& v, T s) { return {v.x * s, v.y * s, v.z * s}; }
    // Divides without a check, so for floating-point types a zero `s` gives infinities or NaN,
    // which IsFinite can detect.
    friend constexpr Vector3 operator/(const Vector3& v, T s) { return {v.x / s, v.y / s, v.z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }

    constexpr T Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1). Swapping the operands flips the
    // sign.
    constexpr Vector3 Cross(const Vector3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    // A NaN in `o` is passed over, because the comparison fails and this vector's component stays.
    // A NaN in this vector stays too.
    constexpr Vector3 Min(const Vector3& o) const { return {std::min(x, o.x), std::min(y, o.y), std::min(z, o.z)}; }
    constexpr Vector3 Max(const Vector3& o) const { return {std::max(x, o.x), std::max(y, o.y), std::max(z, o.z)}; }

    constexpr T LengthSq() const { return Dot(*this); }
    T Length() const { return std::sqrt(LengthSq()); }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    /// A vector without length stays as it is.
    Vector3 Normalized() const {
        const T length = Length();
        // The comparison also fails for a NaN length, so such a vector comes back unchanged as
        // well.
        return length > 0 ? *this / length : *this;
    }

    /// Whether every component differs by less than `tolerance`.
    bool Equals(const Vector3& o, T tolerance) const {
        // The comparison is strict, so a tolerance of 0 rejects even identical vectors, and a NaN
        // component never matches.
        return std::abs(x - o.x) < tolerance && std::abs(y - o.y) < tolerance && std::abs(z - o.z) < tolerance;
    }

    /// In radians, from 0 to pi.
    T AngleBetween(const Vector3& o) const {
        // Rounding can push the cosine of parallel vectors slightly past 1, where acos would give
        // NaN; hence the clamp.
        return std::acos(std::clamp<T>(Dot(o) / std::sqrt(LengthSq() * o.LengthSq()), -1, 1));
    }
};

using float2 = Vector2<float>;
using float3 = Vector3<float>;
using double2 = Vector2<double>;
using double3 = Vector3<double>;

}  // namespace math
