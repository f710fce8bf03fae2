#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "VelmoraCore/settings/Enums.h"

namespace Velmora {

class AutomationSet;

/// The settings of one conversion. Each is optional so that layers stack: the user's over those found in the file.
struct Modifiers {
    std::optional<float> scale;
    std::optional<Unit> sourceUnit;
    std::optional<Unit> destinationUnit;
    std::optional<ModelOrigin> origin;
    std::optional<Axis> up;

    std::optional<float> simplificationLevel;  ///< The share of triangles to remove, from 0 to 1.
    std::optional<bool> simplificationPreserveUvs;
    std::optional<bool> simplificationPreserveNormals;

    std::optional<bool> smoothCoplanar;
    std::optional<float> smoothAngle;  ///< In degrees; 0 turns it off.

    std::optional<bool> overwriteSkpMaterials;
    std::shared_ptr<AutomationSet> automations;  ///< Never null. Copies of this record share it.
    std::optional<bool> automationsEnabled;

    std::optional<bool> materialEnscape;
    std::optional<bool> materialThea;
    std::optional<bool> materialVray;

    std::optional<bool> proxyEnscape;
    std::optional<bool> proxyThea;
    std::optional<bool> proxyVray;
    std::optional<ProxyPlaceholder> proxyPlaceholder;
    std::optional<uint32_t> proxyPlaceholderFaceSkippingCount;
    std::optional<std::string> proxyPlaceholderBillboardFilePath;  ///< Read from JSON, never written.
    std::optional<std::string> proxyPlaceholderSkpFilePath;        ///< Read from JSON, never written.
    std::optional<bool> proxyPlaceholderSkpFileFaceMe;

    /// Nothing set, and an empty automation set of its own.
    Modifiers();

    // No moves: they would leave a record without its automation set.
    Modifiers(const Modifiers&) = default;
    Modifiers& operator=(const Modifiers&) = default;

    /// Everything set but the two placeholder files.
    static Modifiers GetDefault();

    /// Takes every field that `other` sets, and always its automation set.
    void Merge(const Modifiers& other);

    /// Whether any of the three proxies is asked for.
    bool WantsProxy() const;

    /// Compares all but the automation sets.
    bool operator==(const Modifiers& other) const;

    nlohmann::json ToJson() const;

    /// Takes the members that it can read and logs the others; it never unsets a field. The shared automation set is
    /// refilled in place. A number out of its field's range (`InvalidValue`) and automations that cannot be read
    /// (`ReadError`) throw, and leave the record and its set as they were.
    void FromJson(const nlohmann::json& json);
};

/// Scale, units, origin and up axis on one line, for diagnosis.
std::ostream& operator<<(std::ostream& stream, const Modifiers& modifiers);

}  // namespace Velmora
