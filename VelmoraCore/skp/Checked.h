#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/settings/Error.h"
#include "platform/sketchup/include/SketchUpAPI.h"

// A SketchUp call fails in one of two ways: it is logged and the work goes on, or it is logged and thrown.
namespace Velmora::SkpUtil {

void LogFailure(SUResult result, std::string_view what);
[[noreturn]] void ThrowFailure(SUResult result, std::string_view what);

/// Logs a failure and answers whether the call succeeded.
inline bool Check(SUResult result, std::string_view what) {
    if (result != SU_ERROR_NONE) LogFailure(result, what);
    return result == SU_ERROR_NONE;
}

/// Logs a failure and throws `std::runtime_error`.
inline bool Require(SUResult result, std::string_view what) {
    if (result != SU_ERROR_NONE) ThrowFailure(result, what);
    return true;
}

/// `Check` or `Require`.
using Report = bool (*)(SUResult result, std::string_view what);

/// For a call that reads an optional value: whether there was one. Its absence is no failure.
inline bool IsPresent(Report report, SUResult result, std::string_view what) {
    return result != SU_ERROR_NO_DATA && report(result, what);
}

/// Releases what a `Create` function made, unless it was handed over by then. It reads as the handle itself.
template <typename Ref, SUResult (*Release)(Ref*)>
class Owned {
public:
    Owned() = default;
    explicit Owned(Ref ref) : ref(ref) {}
    Owned(Owned&& other) noexcept : ref(other.Disown()) {}
    Owned& operator=(Owned&& other) noexcept {
        std::swap(ref, other.ref);
        return *this;
    }
    ~Owned() {
        if (ref) Release(&ref);
    }

    /// For the call that creates, fills or uses up the object.
    Ref* Out() { return &ref; }

    Ref Get() const { return ref; }
    operator Ref() const { return ref; }
    explicit operator bool() const { return static_cast<bool>(ref); }

    /// What a model has taken over must be disowned if this could outlive that model.
    Ref Disown() { return std::exchange(ref, {}); }

private:
    Ref ref;
};

using OwnedDefinition = Owned<SUComponentDefinitionRef, SUComponentDefinitionRelease>;
using OwnedGeometryInput = Owned<SUGeometryInputRef, SUGeometryInputRelease>;
using OwnedGroup = Owned<SUGroupRef, SUGroupRelease>;
using OwnedImage = Owned<SUImageRef, SUImageRelease>;
using OwnedInstance = Owned<SUComponentInstanceRef, SUComponentInstanceRelease>;
using OwnedLoopInput = Owned<SULoopInputRef, SULoopInputRelease>;
using OwnedMaterial = Owned<SUMaterialRef, SUMaterialRelease>;
using OwnedModel = Owned<SUModelRef, SUModelRelease>;
using OwnedString = Owned<SUStringRef, SUStringRelease>;
using OwnedTexture = Owned<SUTextureRef, SUTextureRelease>;
using OwnedValue = Owned<SUTypedValueRef, SUTypedValueRelease>;

/// Counts, then fetches. After a failure that `report` lets pass the list is empty.
template <typename Owner, typename Item>
std::vector<Item> FetchList(Report report, std::type_identity_t<Owner> owner, SUResult (*count)(Owner, size_t*),
                            std::string_view cannotCount, SUResult (*fetch)(Owner, size_t, Item*, size_t*),
                            std::string_view cannotFetch) {
    size_t size = 0;
    if (!report(count(owner, &size), cannotCount) || size == 0) return {};
    std::vector<Item> items(size);
    if (!report(fetch(owner, size, items.data(), &size), cannotFetch)) return {};
    items.resize(size);
    return items;
}

// For `FetchList`: standalone edges and those of faces alike.
inline SUResult CountAllEdges(SUEntitiesRef entities, size_t* count) {
    return SUEntitiesGetNumEdges(entities, false, count);
}
inline SUResult GetAllEdges(SUEntitiesRef entities, size_t capacity, SUEdgeRef* edges, size_t* count) {
    return SUEntitiesGetEdges(entities, false, capacity, edges, count);
}

/// Reads the string's bytes up to the first zero into `text`. Its two calls fail as `lengthFailure` and `bytesFailure`.
bool ReadString(Report report, SUStringRef string, std::string_view lengthFailure, std::string_view bytesFailure,
                std::string& text);

/// The string's bytes up to the first zero. A failure is logged and gives an empty text.
std::string SUStringToStr(SUStringRef string);

/// Fills a new string object through `get`. Failures say "cannot create <what>" and "cannot get <what>".
template <typename Owner>
bool FetchString(Report report, std::type_identity_t<Owner> owner, SUResult (*get)(Owner, SUStringRef*),
                 const std::string& what, OwnedString& string) {
    return report(SUStringCreate(string.Out()), "cannot create " + what) &&
           report(get(owner, string.Out()), "cannot get " + what);
}

/// Reads a text into `text` through a string object, whose own reading only logs its failures.
template <typename Owner>
bool FetchText(Report report, std::type_identity_t<Owner> owner, SUResult (*get)(Owner, SUStringRef*),
               const std::string& what, std::string& text) {
    OwnedString string;
    if (!FetchString(report, owner, get, what, string)) return false;
    text = SUStringToStr(string);
    return true;
}

/// Opens a .skp file. One that is too new is queued as an error and given to `reportTooNew`; if that returns, the
/// result holds no model. Any other failure throws.
OwnedModel OpenModel(const boost::filesystem::path& path, ErrorQueue& errors, Report reportTooNew = Check);

}  // namespace Velmora::SkpUtil
