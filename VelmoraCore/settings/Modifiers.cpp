#include "VelmoraCore/settings/Modifiers.h"

#include <ostream>

#include "VelmoraCore/automations/AutomationSet.h"
#include "VelmoraCore/settings/JsonFields.h"

namespace Velmora {
namespace {

using nlohmann::json;
using Automations = std::shared_ptr<AutomationSet>;

/// In the order of reading, which decides what is taken before bad automations throw.
void ForEachField(auto&& visit) {
    visit("scale", &Modifiers::scale);
    visit("sourceUnit", &Modifiers::sourceUnit);
    visit("destinationUnit", &Modifiers::destinationUnit);
    visit("origin", &Modifiers::origin);
    visit("up", &Modifiers::up);
    visit("simplificationLevel", &Modifiers::simplificationLevel);
    visit("simplificationPreserveUvs", &Modifiers::simplificationPreserveUvs);
    visit("simplificationPreserveNormals", &Modifiers::simplificationPreserveNormals);
    visit("smoothCoplanar", &Modifiers::smoothCoplanar);
    visit("smoothAngle", &Modifiers::smoothAngle);
    visit("proxyEnscape", &Modifiers::proxyEnscape);
    visit("proxyThea", &Modifiers::proxyThea);
    visit("proxyVray", &Modifiers::proxyVray);
    visit("proxyPlaceholder", &Modifiers::proxyPlaceholder);
    visit("proxyPlaceholderFaceSkippingCount", &Modifiers::proxyPlaceholderFaceSkippingCount);
    visit("proxyPlaceholderBillboardFilePath", &Modifiers::proxyPlaceholderBillboardFilePath);
    visit("proxyPlaceholderSkpFilePath", &Modifiers::proxyPlaceholderSkpFilePath);
    visit("proxyPlaceholderSkpFileFaceMe", &Modifiers::proxyPlaceholderSkpFileFaceMe);
    visit("overwriteSkpMaterials", &Modifiers::overwriteSkpMaterials);
    visit("automationsEnabled", &Modifiers::automationsEnabled);
    visit("automations", &Modifiers::automations);
    visit("materialEnscape", &Modifiers::materialEnscape);
    visit("materialThea", &Modifiers::materialThea);
    visit("materialVray", &Modifiers::materialVray);
}

template <typename T>
void Read(const json& object, const char* key, std::optional<T>& field) {
    JsonFields::Read(object, key, field);
}

void Read(const json& object, const char* key, Automations& automations) {
    const auto member = object.find(key);
    if (member != object.end() && !member->is_null()) automations->FromJson(*member);
}

template <typename T>
void Write(json& object, const char* key, const std::optional<T>& field) {
    if (field) JsonFields::Write(object, key, *field);
}

void Write(json& object, const char* key, const Automations& automations) {
    if (automations) object[key] = automations->ToJson();
}

/// The only texts are the placeholder files, which belong to one model and not into a preset.
void Write(json&, const char*, const std::optional<std::string>&) {}

template <typename T>
bool Equal(const std::optional<T>& a, const std::optional<T>& b) {
    return a == b;
}

bool Equal(const Automations&, const Automations&) {
    return true;
}

template <typename T>
std::string AsNumber(const std::optional<T>& field) {
    return field ? fmt::format("{:g}", static_cast<double>(*field)) : "unset";
}

}  // namespace

Modifiers::Modifiers() : automations(std::make_shared<AutomationSet>()) {}

Modifiers Modifiers::GetDefault() {
    Modifiers m;
    m.scale = 1;
    m.sourceUnit = m.destinationUnit = Unit::Inch;
    m.origin = ModelOrigin::Default;
    m.up = Axis::Z;
    m.simplificationLevel = 0;
    m.simplificationPreserveUvs = m.simplificationPreserveNormals = false;
    m.smoothCoplanar = true;
    m.smoothAngle = 0;
    m.overwriteSkpMaterials = false;
    m.automationsEnabled = false;
    m.materialEnscape = m.materialThea = m.materialVray = true;
    m.proxyEnscape = m.proxyThea = m.proxyVray = false;
    m.proxyPlaceholder = ProxyPlaceholder::FaceSkipping;
    m.proxyPlaceholderFaceSkippingCount = 500;
    m.proxyPlaceholderSkpFileFaceMe = false;
    return m;
}

void Modifiers::Merge(const Modifiers& other) {
    ForEachField([&](const char*, auto field) {
        if (other.*field) this->*field = other.*field;
    });
}

bool Modifiers::WantsProxy() const {
    return proxyEnscape == true || proxyThea == true || proxyVray == true;
}

bool Modifiers::operator==(const Modifiers& other) const {
    bool equal = true;
    ForEachField([&](const char*, auto field) { equal = equal && Equal(this->*field, other.*field); });
    return equal;
}

json Modifiers::ToJson() const {
    auto object = json::object();
    ForEachField([&](const char* key, auto field) { Write(object, key, this->*field); });
    return object;
}

void Modifiers::FromJson(const json& object) {
    ForEachField([&](const char* key, auto field) { Read(object, key, this->*field); });
}

std::ostream& operator<<(std::ostream& stream, const Modifiers& m) {
    return stream << fmt::format("scale {}, source unit {}, destination unit {}, origin {}, up {}", AsNumber(m.scale),
                                 AsNumber(m.sourceUnit), AsNumber(m.destinationUnit), AsNumber(m.origin),
                                 AsNumber(m.up));
}

}  // namespace Velmora
