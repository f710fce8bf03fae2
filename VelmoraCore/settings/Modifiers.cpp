/*
 * Reads, writes, merges and compares conversion settings by walking one list of fields, so that a
 * field listed there takes part in all four. Reading, writing and comparing then pick a helper by
 * the field's type: an optional value, a text or the shared automation set. Reading fills a copy
 * and takes it over only once the whole list has been read. Merging and copying pass on the
 * pointer to the automation set, so several records can hold the same one.
 */
#include "VelmoraCore/settings/Modifiers.h"

#include <limits>
#include <ostream>

#include "VelmoraCore/automations/AutomationSet.h"
#include "VelmoraCore/settings/JsonFields.h"
#include "VelmoraCore/settings/ReadError.h"
#include "apputil/Files.h"

namespace Velmora {
namespace {

using nlohmann::json;
using Automations = std::shared_ptr<AutomationSet>;

// The field is a float, so the top is the largest float and not the largest double. Zero itself is
// refused, while 0.001 passes.
constexpr Range scaleRange{
    .lowest = 0, .highest = std::numeric_limits<float>::max(), .takes = "a number above 0", .lowestIncluded = false};
constexpr Range angleRange{.lowest = 0, .highest = 180, .takes = "a number from 0 to 180"};
// Because of `whole`, 2.5 is refused just as 0 is. The top is the largest value that the uint32_t
// field can hold.
constexpr Range faceCountRange{.lowest = 1,
                               .highest = std::numeric_limits<uint32_t>::max(),
                               .takes = "a whole number from 1 to 4294967295",
                               .whole = true};

/// In the order of reading. Numbers come with the range that they must lie in.
void ForEachField(auto&& visit) {
    // Fields with a range pass three arguments and the others two, so a visitor must accept an
    // optional tail. If several numbers are out of range, the first one in this order is the one
    // that throws.
    visit("scale", &Modifiers::scale, &scaleRange);
    visit("sourceUnit", &Modifiers::sourceUnit);
    visit("destinationUnit", &Modifiers::destinationUnit);
    visit("origin", &Modifiers::origin);
    visit("up", &Modifiers::up);
    visit("simplificationLevel", &Modifiers::simplificationLevel, &shareRange);
    visit("simplificationPreserveUvs", &Modifiers::simplificationPreserveUvs);
    visit("simplificationPreserveNormals", &Modifiers::simplificationPreserveNormals);
    visit("smoothCoplanar", &Modifiers::smoothCoplanar);
    visit("smoothAngle", &Modifiers::smoothAngle, &angleRange);
    visit("proxyEnscape", &Modifiers::proxyEnscape);
    visit("proxyThea", &Modifiers::proxyThea);
    visit("proxyVray", &Modifiers::proxyVray);
    visit("proxyPlaceholder", &Modifiers::proxyPlaceholder);
    visit("proxyPlaceholderFaceSkippingCount", &Modifiers::proxyPlaceholderFaceSkippingCount, &faceCountRange);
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

/// What a whole record reads before any of it is taken.
struct Reading {
    const json& object;
    // Starts as a copy of the record, so that a member missing from the JSON keeps its present
    // value.
    Modifiers fields;
    std::optional<AutomationSet> rules;  ///< None while the member is missing or null.

    template <typename T>
    void Read(const char* key, std::optional<T> Modifiers::*field, const Range* range = nullptr) {
        JsonFields::Read(object, key, fields.*field, range);
    }

    // Parses into a separate set and not into the shared one, so that a fault halfway through
    // cannot leave other records with half of the rules. `ReadAt` puts the key in front of the
    // fault's text.
    void Read(const char* key, Automations Modifiers::*) {
        const auto member = object.find(key);
        if (member != object.end() && !member->is_null()) ReadAt(key, [&] { rules.emplace().FromJson(*member); });
    }
};

// An unset field leaves no key at all, so reading the result over another record keeps that
// record's own value there.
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

// Lets the walk in `operator==` pass over the set: two records that differ only in their rules
// count as equal.
bool Equal(const Automations&, const Automations&) {
    return true;
}

// The cast to double takes enumerations as well as floats, so units, origins and axes print as
// their underlying numbers.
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

// Tests whether a field is set, not what it holds: a false in `other` replaces a true here. The
// set's pointer is copied like any other field, so afterwards both records share one set, and a
// later `FromJson` on either changes the rules of both.
void Modifiers::Merge(const Modifiers& other) {
    ForEachField([&](const char*, auto field, auto...) {
        if (other.*field) this->*field = other.*field;
    });
}

bool Modifiers::WantsProxy() const {
    // The comparison with true matters: an optional that holds false would itself test as true. An
    // unset one compares unequal and so counts as not asked for.
    return proxyEnscape == true || proxyThea == true || proxyVray == true;
}

bool Modifiers::operator==(const Modifiers& other) const {
    bool equal = true;
    // Unset is a state of its own here: a smoothing angle that is unset does not equal one set to
    // 0.
    ForEachField([&](const char*, auto field, auto...) { equal = equal && Equal(this->*field, other.*field); });
    return equal;
}

json Modifiers::ToJson() const {
    auto object = json::object();
    ForEachField([&](const char* key, auto field, auto...) { Write(object, key, this->*field); });
    return object;
}

void Modifiers::FromJson(const json& object) {
    // Whatever throws does so while this copy is being filled, before the record or its set has
    // been touched.
    Reading reading{object, *this, std::nullopt};
    ForEachField([&](const char* key, auto field, auto... range) { reading.Read(key, field, range...); });
    // The copy shares the automation set, which is refilled in place for all who share it.
    *this = reading.fields;
    // Assigns to the set behind the pointer and not to the pointer, which is how the other holders
    // see the new rules. It relies on the pointer never being null. Without the member in the
    // JSON, the set keeps its rules.
    if (reading.rules) *automations = std::move(*reading.rules);
    // Read when the export starts, by which time the working folder may be another.
    for (std::optional<std::string>* file : {&proxyPlaceholderBillboardFilePath, &proxyPlaceholderSkpFilePath}) {
        // Covers a path that the record held before this call as well as one just read.
        if (*file) *file = BrennickUtil::AbsolutePath(**file).string();
    }
}

std::ostream& operator<<(std::ostream& stream, const Modifiers& m) {
    return stream << fmt::format("scale {}, source unit {}, destination unit {}, origin {}, up {}", AsNumber(m.scale),
                                 AsNumber(m.sourceUnit), AsNumber(m.destinationUnit), AsNumber(m.origin),
                                 AsNumber(m.up));
}

}  // namespace Velmora
