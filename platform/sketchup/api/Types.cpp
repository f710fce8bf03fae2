/*
 * Provides the small value types: transformations and vectors, which are plain structs, and
 * strings, which are objects owned by their handle from `SUStringCreate` to `SUStringRelease`.
 */
#include "platform/sketchup/api/Handles.h"

using namespace skp;
using namespace skp::api;

namespace {

/// In radians. Wide enough for normals that were written with four decimals, and so narrow that two faces which both
/// agree with one normal are coplanar to the eye.
constexpr double sameDirectionAngle = 5e-4;

}  // namespace

SUResult SUTransformationScale(SUTransformation* transform, double scale) {
    return Call([&] { Out(transform) = {{scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 1}}; });
}

SUResult SUTransformationMultiply(const SUTransformation* first, const SUTransformation* second,
                                  SUTransformation* product) {
    return Call([&] { Out(product) = ToSU(TransformIn(first) * TransformIn(second)); });
}

SUResult SUVector3DIsSameDirectionAs(const SUVector3D* first, const SUVector3D* second, bool* same) {
    return Call([&] {
        const double3 a = double3::From(In(first));
        const double3 b = double3::From(In(second));
        // The cross product over the dot product is the tangent of the angle, so lengths cancel
        // and need not be 1. For (1, 0, 0) and (1, 0.0004, 0), `along` is 0.0005 and 1.6e-7 is
        // within 2.5e-7: the same. With 0.0006 it is 3.6e-7: not the same. Opposite, perpendicular
        // and zero vectors fail `along > 0`.
        const double along = a.Dot(b) * sameDirectionAngle;
        Out(same) = along > 0 && a.Cross(b).LengthSq() <= along * along;
    });
}

SUResult SUStringCreate(SUStringRef* string) {
    return Create<std::string>(string, SURefType_String);
}

SUResult SUStringRelease(SUStringRef* string) {
    return Release<std::string>(string, SURefType_String);
}

SUResult SUStringGetUTF8Length(SUStringRef string, size_t* length) {
    return Call([&] { Out(length) = ObjectOf<std::string>(string, SURefType_String).size(); });
}

SUResult SUStringGetUTF8(SUStringRef string, size_t capacity, char* bytes, size_t* copied) {
    return Call([&] {
        const auto& text = ObjectOf<std::string>(string, SURefType_String);
        Require(bytes && copied, SU_ERROR_NULL_POINTER_OUTPUT);
        // One byte is kept for the terminator, and 0 minus 1 would wrap around. With a capacity of
        // 5, "window" gives "wind", `copied` is 4 and the zero goes to `bytes[4]`.
        Require(capacity > 0, SU_ERROR_OUT_OF_RANGE);
        *copied = text.copy(bytes, capacity - 1);
        bytes[*copied] = '\0';
    });
}
