#pragma once

#include <array>

#include "platform/math/Vector.h"

namespace math {

/// Row-major, for column vectors: the translation is the last column.
struct float4x4 {
    using Row = std::array<float, 4>;

    std::array<Row, 4> rows{};

    constexpr Row& operator[](size_t row) { return rows[row]; }
    constexpr const Row& operator[](size_t row) const { return rows[row]; }

    constexpr void SetIdentity() { rows = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

    /// Takes the matrix for affine: the last row is not read.
    constexpr float3 TransformPos(const float3& p) const {
        const auto apply = [&](const Row& row) { return row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3]; };
        return {apply(rows[0]), apply(rows[1]), apply(rows[2])};
    }
};

}  // namespace math
