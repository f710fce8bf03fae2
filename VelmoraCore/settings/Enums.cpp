/*
 * Translates the settings' enums to names and back with one table per enum, which serves both
 * directions; units are the exception. NameToEnum and EnumToName do the lookups, and the functions
 * below only choose the table. JsonFields uses the pairs for axis, unit, origin and placeholder to
 * read and write settings files, so a changed name affects files already saved.
 */
#include "VelmoraCore/settings/Enums.h"

namespace Velmora {
namespace {

// The keys are lower case without spaces, the form that matches when reading ignores both. A new
// enumerator needs an entry here, or writing it throws.
const NameTable<Axis> NamesToAxis{
    {"x", Axis::X}, {"y", Axis::Y}, {"z", Axis::Z}, {"nx", Axis::NX}, {"ny", Axis::NY}, {"nz", Axis::NZ},
};

// The marks for foot and inch are the reverse of the usual ones, and "centimer" is misspelt: callers may rely on both.
// clang-format off
const NameTable<Unit> NamesToUnit{
    {"meter", Unit::Meter}, {"m", Unit::Meter},
    {"centimeter", Unit::Centimeter}, {"centimer", Unit::Centimeter}, {"cm", Unit::Centimeter},
    {"millimeter", Unit::Millimeter}, {"mm", Unit::Millimeter},
    {"foot", Unit::Foot}, {"f", Unit::Foot}, {"\"", Unit::Foot},
    {"inch", Unit::Inch}, {"i", Unit::Inch}, {"'", Unit::Inch}, {"", Unit::Inch},
};
// clang-format on

const NameTable<Unit> ShortNamesToUnit{
    {"m", Unit::Meter}, {"cm", Unit::Centimeter}, {"mm", Unit::Millimeter},
    {"f", Unit::Foot},  {"i", Unit::Inch},        {"", Unit::Inch},
};

// "Bottom Center" and "bottomcenter" both read as BottomCenter; writing gives the form in the
// table.
const NameTable<ModelOrigin> NamesToOrigin{
    {"default", ModelOrigin::Default},
    {"center", ModelOrigin::Center},
    {"bottomcenter", ModelOrigin::BottomCenter},
    {"topcenter", ModelOrigin::TopCenter},
};

// Holds every ProxyPlaceholder, one name each, so a written name reads back as the same value.
const NameTable<ProxyPlaceholder> NamesToProxyPlaceholder{
    {"billboardcross", ProxyPlaceholder::BillboardCross},
    {"billboardfaceme", ProxyPlaceholder::BillboardFaceMe},
    {"boundingboxfaces", ProxyPlaceholder::BoundingBoxFaces},
    {"boundingboxwireframe", ProxyPlaceholder::BoundingBoxWireframe},
    {"faceskipping", ProxyPlaceholder::FaceSkipping},
    {"fullgeometry", ProxyPlaceholder::FullGeometry},
    {"simplifiedgeometry", ProxyPlaceholder::SimplifiedGeometry},
    {"skpfile", ProxyPlaceholder::SkpFile},
};

const NameTable<MaterialType> NamesToMaterialType{
    {"generic", MaterialType::Generic},
    {"metal", MaterialType::Metal},
    {"translucent", MaterialType::Translucent},
    {"emissive", MaterialType::Emissive},
};

}  // namespace

Axis AxisFromName(const std::string& name) {
    // When JsonFields::Read meets an unknown name, it catches the exception, logs the key and
    // leaves the field as it was.
    return NameToEnum(name, NamesToAxis);
}

std::string AxisToName(Axis axis) {
    return EnumToName(axis, NamesToAxis);
}

Unit UnitFromName(const std::string& name) {
    // Uses the long table, which accepts several names for a unit: "meter" and "m" both give
    // Meter.
    return NameToEnum(name, NamesToUnit);
}

std::string UnitToName(Unit unit) {
    // Uses the short table, so a unit read as "centimeter" is written as "cm". Every name there is
    // also in the long table, so whatever is written can be read again.
    return EnumToName(unit, ShortNamesToUnit);
}

ModelOrigin OriginFromName(const std::string& name) {
    return NameToEnum(name, NamesToOrigin);
}

std::string OriginToName(ModelOrigin origin) {
    return EnumToName(origin, NamesToOrigin);
}

ProxyPlaceholder ProxyPlaceholderFromName(const std::string& name) {
    return NameToEnum(name, NamesToProxyPlaceholder);
}

std::string ProxyPlaceholderToName(ProxyPlaceholder placeholder) {
    return EnumToName(placeholder, NamesToProxyPlaceholder);
}

MaterialType MaterialTypeFromName(const std::string& name) {
    // JsonFields has no overloads for this enum, unlike the other four, so a field of this type
    // would not go through these names there.
    return NameToEnum(name, NamesToMaterialType);
}

std::string MaterialTypeToName(MaterialType type) {
    return EnumToName(type, NamesToMaterialType, "Cannot convert enum to name");
}

}  // namespace Velmora
