/*
 * Tests which region of the triangle p falls in, corners and edges before the inside, and returns
 * as soon as one fits. Later tests rely on the earlier ones having failed, so their order matters.
 */
#pragma once

#include "platform/math/Vector.h"

namespace mootools {

/// The point of triangle abc nearest to p (Ericson, Real-Time Collision Detection, 5.1.5).
inline math::double3 Nearest(const math::double3& p, const math::double3& a, const math::double3& b,
                             const math::double3& c) {
    using math::double3;
    const double3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const double3 bp = p - b;
    const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    // With a at 0, b at 4 along x and p at x = 1, d1 is 4 and d3 is -12, so the point lies 4 / 16
    // along ab.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const double3 cp = p - c;
    const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denominator = va + vb + vc;
    // Written as a negation so that NaN ends here too.
    if (!(denominator > 0)) return a;  // No area: its corners stand for it.
    return a + ab * (vb / denominator) + ac * (vc / denominator);
}

}  // namespace mootools
