#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "VelmoraCore/settings/Enums.h"
#include "VelmoraCore/settings/Ranges.h"
#include "apputil/Logger.h"

// How one field of a settings record crosses JSON. A field that cannot is logged and costs none of the others.
namespace Velmora::JsonFields {

using nlohmann::json;

inline double DecodeNumber(const json& value, double lowest, double highest) {
    const double number = value.is_boolean() ? value.get<bool>() : value.get<double>();
    if (!(number >= lowest && number <= highest)) throw std::out_of_range("the number does not fit its field");
    return number;
}

/// A fraction is cut off, and a negative number wraps around in an unsigned field.
template <std::integral T>
void Decode(const json& value, T& field) {
    const double lowest = std::nextafter(std::numeric_limits<std::make_signed_t<T>>::min() - 1.0, 0);
    const double highest = std::nextafter(std::numeric_limits<T>::max() + 1.0, 0);
    field = static_cast<T>(static_cast<int64_t>(DecodeNumber(value, lowest, highest)));
}

// clang-format off
inline void Decode(const json& value, float& field) {
    using Limits = std::numeric_limits<float>;
    field = static_cast<float>(DecodeNumber(value, Limits::lowest(), Limits::max()));
}
inline void Decode(const json& value, bool& field) { field = value.get<bool>(); }
inline void Decode(const json& value, std::string& field) { field = value.get<std::string>(); }
inline void Decode(const json& value, boost::filesystem::path& field) { field = value.get<std::string>(); }
inline void Decode(const json& value, Axis& field) { field = AxisFromName(value); }
inline void Decode(const json& value, Unit& field) { field = UnitFromName(value); }
inline void Decode(const json& value, ModelOrigin& field) { field = OriginFromName(value); }
inline void Decode(const json& value, ProxyPlaceholder& field) { field = ProxyPlaceholderFromName(value); }

template <typename T> json Encode(const T& field) { return field; }
inline json Encode(const boost::filesystem::path& field) { return field.string(); }
inline json Encode(Axis field) { return AxisToName(field); }
inline json Encode(Unit field) { return UnitToName(field); }
inline json Encode(ModelOrigin field) { return OriginToName(field); }
inline json Encode(ProxyPlaceholder field) { return ProxyPlaceholderToName(field); }
// clang-format on

template <typename T>
void Decode(const json& value, std::optional<T>& field) {
    T decoded{};
    Decode(value, decoded);
    field = std::move(decoded);
}

/// A member that is missing or cannot be read leaves the field as it was. A number that the field's range does not
/// hold throws `InvalidValue`, since it could be read but not used.
template <typename T>
void Read(const json& object, const char* key, T& field, const Range* range = nullptr) {
    const auto member = object.find(key);
    if (member == object.end()) return;
    if (range && (member->is_number() || member->is_boolean())) {
        range->Check(key, member->is_boolean() ? member->get<bool>() : member->get<double>());
    }
    try {
        Decode(*member, field);
    } catch (const std::exception&) {
        BrennickUtil::Logger::Get()->error("Cannot get {} attribute in JSON", key);
    }
}

template <typename T>
void Write(json& object, const char* key, const T& field) {
    try {
        object.emplace(key, Encode(field));
    } catch (const std::exception&) {
        BrennickUtil::Logger::Get()->error("Cannot set {} attribute in JSON", key);
    }
}

}  // namespace Velmora::JsonFields
