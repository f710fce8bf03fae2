/*
 * Turns C++ failures into SU result codes, and brings text and transforms across the API border.
 * Fail throws, Call catches, and ResultOfException picks the code.
 */
#include "platform/sketchup/api/Call.h"

#include <boost/filesystem/exception.hpp>

#include "apputil/Logger.h"
#include "apputil/StringUtil.h"
#include "platform/sketchup/file/SkpFile.h"
#include "platform/sketchup/model/Pictures.h"

namespace skp::api {
namespace {

// Not a std::exception, so no handler for library errors catches it. It carries a chosen code and
// goes unlogged.
struct Failure {
    SUResult result;
};

/// A result code alone would not tell a full disk from a damaged file.
SUResult Explained(SUResult result, const std::exception& error) noexcept {
    try {
        BrennickUtil::Logger::Get()->debug("SketchUp result {}: {}", static_cast<int>(result), error.what());
    } catch (...) {
    }
    return result;
}

}  // namespace

void Fail(SUResult result) {
    throw Failure{result};
}

SUResult ResultOfException() noexcept {
    try {
        // Rethrows what the caller is handling, and terminates if there is nothing. Handlers are
        // tried in order, so std::exception has to stay behind the specific types.
        throw;
    } catch (const Failure& failure) {
        return failure.result;
    } catch (const VersionTooNew&) {
        return SU_ERROR_MODEL_VERSION;
    } catch (const std::bad_alloc&) {
        return SU_ERROR_OUT_OF_MEMORY;
    } catch (const std::out_of_range& error) {
        return Explained(SU_ERROR_OUT_OF_RANGE, error);
    } catch (const std::invalid_argument& error) {
        return Explained(SU_ERROR_INVALID_ARGUMENT, error);
    } catch (const FormatError& error) {
        return Explained(SU_ERROR_SERIALIZATION, error);
    } catch (const ImageError& error) {
        return Explained(SU_ERROR_SERIALIZATION, error);
    } catch (const boost::filesystem::filesystem_error& error) {
        return Explained(SU_ERROR_SERIALIZATION, error);
    } catch (const std::exception& error) {
        return Explained(SU_ERROR_GENERIC, error);
    } catch (...) {
        return SU_ERROR_GENERIC;
    }
}

std::string TextIn(const char* text) {
    return BrennickUtil::ToValidUtf8(&In(text));
}

Transform TransformIn(const SUTransformation* transform) {
    const double* m = In(transform).values;
    // Values are stored by column and divided by the last one: with m[15] = 2, a translation of
    // (2, 4, 6) becomes (1, 2, 3). A zero there gives non-finite numbers, which the check below
    // refuses.
    const auto column = [&](int j) { return double3{m[4 * j], m[4 * j + 1], m[4 * j + 2]} / m[15]; };
    const Transform result{Matrix3{{column(0), column(1), column(2)}}.Transposed(), column(3)};
    Require(result.IsFinite(), SU_ERROR_INVALID_ARGUMENT);
    return result;
}

SUTransformation ToSU(const Transform& transform) {
    const auto& [a, b, c] = transform.linear.rows;
    const double3& t = transform.translation;
    return {{a.x, b.x, c.x, 0, a.y, b.y, c.y, 0, a.z, b.z, c.z, 0, t.x, t.y, t.z, 1}};
}

}  // namespace skp::api
