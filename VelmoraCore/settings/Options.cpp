/*
 * Turns the application's options into JSON and back through one list of fields, which fixes the
 * key and, for numbers, the range of each. Reading goes into a copy that replaces the options only
 * when every field has passed, and the converter's path is then made absolute.
 */
#include "VelmoraCore/settings/Options.h"

#include <limits>

#include "VelmoraCore/settings/JsonFields.h"
#include "apputil/Files.h"

namespace Velmora {
namespace {

constexpr Range scaleCorrectionRange{.lowest = 1,
                                     .highest = std::numeric_limits<int32_t>::max(),
                                     .takes = "a whole number from 1 to 2147483647",
                                     .whole = true};
constexpr Range multiplierRange{
    .lowest = 0, .highest = std::numeric_limits<float>::max(), .takes = "a number above 0", .lowestIncluded = false};
// Port 0 is refused although the unsigned field could hold it.
constexpr Range portRange{.lowest = 1, .highest = 65535, .takes = "a whole number from 1 to 65535", .whole = true};

/// Numbers come with the range that they must lie in.
void ForEachField(auto&& visit) {
    visit("copyMaps", &Options::copyMaps);
    visit("absolutePaths", &Options::absolutePaths);
    visit("relativePathsPrefix", &Options::relativePathsPrefix);
    visit("prefixMaterials", &Options::prefixMaterials);
    visit("maxMeshScaleCorrection", &Options::maxMeshScaleCorrection, &scaleCorrectionRange);
    visit("meshScaleCorrectionMultiplier", &Options::meshScaleCorrectionMultiplier, &multiplierRange);
    visit("ply2vrmeshPath", &Options::ply2vrmeshPath);
    visit("megascansSocketPort", &Options::megascansSocketPort, &portRange);
}

}  // namespace

nlohmann::json Options::ToJson() const {
    auto json = nlohmann::json::object();
    // Every option has a value, so each key is written, unlike the optional fields of `Modifiers`.
    ForEachField([&](const char* key, auto field, auto...) { JsonFields::Write(json, key, this->*field); });
    return json;
}

void Options::FromJson(const nlohmann::json& json) {
    // Missing members keep the present values, and an exception drops the copy with whatever it
    // had read by then.
    Options read = *this;
    ForEachField(
        [&](const char* key, auto field, auto... range) { JsonFields::Read(json, key, read.*field, range...); });
    *this = std::move(read);
    // Saved as it was given, it would name another file once the working folder changed.
    ply2vrmeshPath = BrennickUtil::AbsolutePath(ply2vrmeshPath);
}

}  // namespace Velmora
