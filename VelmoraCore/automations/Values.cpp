/*
 * Converts the values of conditions and actions to and from JSON, with the type of the variable
 * picking the overload. Flags and material types travel as text, numbers as rounded decimals and
 * colors as arrays of three channels. Writing rounds, so a value read back can differ slightly
 * from the one that was written.
 */
#include "VelmoraCore/automations/Values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Velmora {
namespace {

constexpr int numberPlaces = 3;
constexpr int channelPlaces = 2;

}  // namespace

double ToDecimalPlaces(double value, int places) {
    const double factor = std::pow(10.0, places);
    // With 2 places, 0.126 becomes 12.6, then 13.1, is cut to 13 and gives 0.13. The half takes
    // the sign of the value, so -0.126 gives -0.13.
    const double rounded = std::trunc(value * factor + std::copysign(0.5, value)) / factor;
    // A negative zero would be written with its sign.
    return std::isfinite(rounded) && rounded != 0 ? rounded : 0;
}

const nlohmann::json& RequireArray(const nlohmann::json& json, const std::string& what) {
    if (!json.is_array()) throw std::runtime_error(what + " must be an array");
    return json;
}

// Presets hold flags as text.
void ReadValue(const nlohmann::json& json, bool& value) {
    value = json.get<std::string>() == "true";
}

void ReadValue(const nlohmann::json& json, float& value) {
    constexpr double largest = std::numeric_limits<float>::max();
    // The library refuses to give a boolean as a double, so it is read as 1 or 0 here. Clamping
    // must precede the cast, which is undefined beyond the range of float: 1e300 becomes the
    // largest float.
    const double number = json.is_boolean() ? json.get<bool>() : json.get<double>();
    value = static_cast<float>(std::clamp(number, -largest, largest));
}

void ReadValue(const nlohmann::json& json, std::string& value) {
    json.get_to(value);
}

void ReadValue(const nlohmann::json& json, aiColor3D& value) {
    // A shorter array throws at the first missing index, when the channels before it are already
    // set. Further elements are ignored.
    ReadValue(json.at(0), value.r);
    ReadValue(json.at(1), value.g);
    ReadValue(json.at(2), value.b);
}

void ReadValue(const nlohmann::json& json, MaterialType& value) {
    value = MaterialTypeFromName(json.get<std::string>());
}

nlohmann::json WriteValue(bool value) {
    return value ? "true" : "false";
}

nlohmann::json WriteValue(float value) {
    return ToDecimalPlaces(value, numberPlaces);
}

nlohmann::json WriteValue(const std::string& value) {
    return value;
}

nlohmann::json WriteValue(const aiColor3D& value) {
    return {ToDecimalPlaces(value.r, channelPlaces), ToDecimalPlaces(value.g, channelPlaces),
            ToDecimalPlaces(value.b, channelPlaces)};
}

nlohmann::json WriteValue(MaterialType value) {
    return MaterialTypeToName(value);
}

}  // namespace Velmora
