/*
 * Reports failed SketchUp calls, reads SketchUp strings and opens models. The string and model
 * functions take the reporting function as a parameter, so the caller decides whether a failure is
 * only logged or also thrown.
 */
#include "VelmoraCore/skp/Checked.h"

#include <stdexcept>

#include "apputil/Logger.h"

using BrennickUtil::Logger;

namespace Velmora::SkpUtil {

void LogFailure(SUResult result, std::string_view what) {
    Logger::Get()->error("Sketchup API error {}: {}", static_cast<int>(result), what);
}

void ThrowFailure(SUResult result, std::string_view what) {
    const std::string message = fmt::format("Sketchup API error ({}): {}", static_cast<int>(result), what);
    Logger::Get()->error(message);
    throw std::runtime_error(message);
}

bool ReadString(Report report, SUStringRef string, std::string_view lengthFailure, std::string_view bytesFailure,
                std::string& text) {
    size_t length = 0;
    if (!report(SUStringGetUTF8Length(string, &length), lengthFailure)) return false;
    // The extra byte is for the closing zero: a text of 5 bytes gets a buffer of 6, and the search
    // below then finds the zero at 5 and cuts there. `text` is assigned last, so it keeps its old
    // value if a report returns false.
    std::string bytes(length + 1, '\0');
    if (!report(SUStringGetUTF8(string, bytes.size(), bytes.data(), &length), bytesFailure)) return false;
    bytes.resize(bytes.find('\0'));
    text = std::move(bytes);
    return true;
}

std::string SUStringToStr(SUStringRef string) {
    // Goes on after a failure, so that each one is logged.
    const Report logOnly = [](SUResult result, std::string_view what) {
        // The answer is dropped on purpose. If the length cannot be read it stays 0, and the
        // one-byte buffer still yields an empty text.
        Check(result, what);
        return true;
    };
    std::string text;
    ReadString(logOnly, string, "cannot get SUString length", "cannot convert SUString to char array", text);
    return text;
}

OwnedModel OpenModel(const boost::filesystem::path& path, ErrorQueue& errors, Report reportTooNew) {
    OwnedModel model;
    const SUResult result = SUModelCreateFromFile(model.Out(), path.c_str());
    if (result == SU_ERROR_MODEL_VERSION) {
        // Queued before the report, because `Require` would throw there and the caller would find
        // no entry in the queue.
        errors.PushError({ErrorCode::SkpVersionNotSupported, path.string()});
        reportTooNew(result, "SketchUp file version not supported by current version of the SketchUp SDK");
    } else {
        Require(result, "cannot create model from file");
    }
    return model;
}

}  // namespace Velmora::SkpUtil
