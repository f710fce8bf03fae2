/*
 * Writes settings into a SketchUp model: a V-Ray tag in an attribute dictionary, the length units,
 * and the switch for profile edges. The functions do not depend on each other, and each is a chain
 * of checked calls in which a failed step skips those that need its result.
 */
#include "VelmoraCore/export/ModelSettings.h"

#include <algorithm>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Dictionaries.h"

namespace Velmora {
namespace {

using SkpUtil::Check;

struct DrawingUnit {
    Unit unit;
    int32_t lengthUnit;
    double snapLength;  ///< In inches.
};

// Each snap length is a ten-thousandth of its unit: 0.0001 m is 0.1 mm, or 0.003937 inches, and a
// foot of 12 inches gives 0.0012.
constexpr DrawingUnit drawingUnits[] = {
    {Unit::Meter, 4, 0.003937},
    {Unit::Centimeter, 3, 3.937e-05},
    {Unit::Millimeter, 2, 3.937e-06},
    {Unit::Foot, 1, 0.0012},
};

constexpr int32_t decimalFormat = 0;

// T is deduced from both `fill` and `content`, so their types must match exactly or the call does
// not compile. The option is found by `key`; `what` only serves the log.
template <typename T>
void SetOption(SUOptionsProviderRef provider, const char* key, const std::string& what,
               SUResult (*fill)(SUTypedValueRef, T), T content, const char* fillFailure = "cannot create ") {
    SkpUtil::OwnedValue value;
    if (Check(SUTypedValueCreate(value.Out()), "cannot create " + what) &&
        Check(fill(value, content), fillFailure + what)) {
        Check(SUOptionsProviderSetValue(provider, key, value), "cannot set " + what);
    }
}

}  // namespace

void TagModel(SUModelRef model, const std::string& name) {
    SUAttributeDictionaryRef data;
    if (Check(SUModelGetAttributeDictionary(model, "VRayData", &data), "cannot create model VRayData dictionary")) {
        SkpUtil::SUdictSetStringValue(data, "main_plugin", "/" + name);
    }
}

void SetDrawingUnit(SUModelRef model, Unit unit) {
    const DrawingUnit* drawing = std::ranges::find(drawingUnits, unit, &DrawingUnit::unit);
    if (drawing == std::end(drawingUnits)) return;

    SUOptionsManagerRef manager;
    SUOptionsProviderRef units;
    if (!Check(SUModelGetOptionsManager(model, &manager), "cannot get optionsManager") ||
        !Check(SUOptionsManagerGetOptionsProviderByName(manager, "UnitsOptions", &units),
               "cannot get optionsProvider")) {
        return;
    }
    // The options are set independently: one that fails does not hold back the others.
    SetOption(units, "LengthFormat", "LengthFormat", SUTypedValueSetInt32, decimalFormat);
    SetOption(units, "LengthUnit", "lengthUnit", SUTypedValueSetInt32, drawing->lengthUnit, "cannot set ");
    SetOption(units, "LengthSnapLength", "LengthSnapLength", SUTypedValueSetDouble, drawing->snapLength);
}

void DisableProfileEdges(SUModelRef model) {
    SURenderingOptionsRef options;
    SkpUtil::OwnedValue enabled;
    // The value is handed on only after it has been created and filled; if either fails, the
    // model's profile setting stays as it was.
    if (Check(SUModelGetRenderingOptions(model, &options), "cannot get renderingOptions") &&
        Check(SUTypedValueCreate(enabled.Out()), "cannot create profilesEnabled") &&
        Check(SUTypedValueSetBool(enabled, false), "cannot set profilesEnabled")) {
        Check(SURenderingOptionsSetValue(options, "DrawSilhouettes", enabled),
              "cannot set renderingOptions profiles property");
    }
}

}  // namespace Velmora
