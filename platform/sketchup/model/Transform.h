/*
 * Matrices and affine maps for placing geometry and textures. A matrix takes a column on its right
 * or a row on its left, and this decides the order of a product: for columns the right factor acts
 * first, for rows the left one. Transform works on columns. Singular input raises no error but
 * shows up in IsFinite.
 */
#pragma once

#include <array>

#include "platform/math/Vector.h"

namespace skp {

/// A 3 x 3 matrix, row by row.
struct Matrix3 {
    std::array<math::double3, 3> rows{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

    friend bool operator==(const Matrix3&, const Matrix3&) = default;
    friend math::double3 operator*(const Matrix3& m, const math::double3& column) {
        return {m.rows[0].Dot(column), m.rows[1].Dot(column), m.rows[2].Dot(column)};
    }
    friend math::double3 operator*(const math::double3& row, const Matrix3& m) {
        return m.rows[0] * row.x + m.rows[1] * row.y + m.rows[2] * row.z;
    }
    friend Matrix3 operator*(const Matrix3& a, const Matrix3& b) {
        return {{a.rows[0] * b, a.rows[1] * b, a.rows[2] * b}};
    }

    bool IsFinite() const { return rows[0].IsFinite() && rows[1].IsFinite() && rows[2].IsFinite(); }
    double Determinant() const { return rows[0].Dot(rows[1].Cross(rows[2])); }

    Matrix3 Transposed() const {
        const auto& [a, b, c] = rows;
        return {{{{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}}}};
    }

    /// Not finite when there is none.
    Matrix3 Inverse() const {
        const auto& [a, b, c] = rows;
        // A determinant of 0 makes this infinite, which the entries carry on as infinities or NaN.
        const double scale = 1 / Determinant();
        // The cross products are the inverse's columns, hence the transposition. For the diagonal
        // 2, 4, 5 the determinant is 40 and b x c is (20, 0, 0), giving 1/2.
        return Matrix3{{b.Cross(c) * scale, c.Cross(a) * scale, a.Cross(b) * scale}}.Transposed();
    }
};

/// p' = linear * p + translation. A weight other than 1 is divided out on the way in.
struct Transform {
    Matrix3 linear;
    math::double3 translation;

    friend bool operator==(const Transform&, const Transform&) = default;

    /// Applies `b` first.
    friend Transform operator*(const Transform& a, const Transform& b) {
        // The translation of `b` is a point to `a`, so it goes through all of `a`.
        return {a.linear * b.linear, a.Apply(b.translation)};
    }

    math::double3 Apply(const math::double3& point) const { return linear * point + translation; }
    bool IsFinite() const { return linear.IsFinite() && translation.IsFinite(); }
};

}  // namespace skp
