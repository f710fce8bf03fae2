#pragma once

#include <cstdint>
#include <string>

#include "VelmoraCore/settings/NameTable.h"

namespace Velmora {

enum class Axis : int32_t { X, Y, Z, NX, NY, NZ };

enum class Unit : int32_t { Meter, Centimeter, Millimeter, Foot, Inch };

/// The point of the model's bounding box that is moved to the origin.
enum class ModelOrigin : int32_t { Default, Center, BottomCenter, TopCenter };

/// What SketchUp shows in the place of a model that a proxy holds.
enum class ProxyPlaceholder : int32_t {
    BillboardCross,
    BillboardFaceMe,
    BoundingBoxFaces,
    BoundingBoxWireframe,
    FaceSkipping,
    FullGeometry,
    SimplifiedGeometry,
    SkpFile,
};

enum class MaterialType : int32_t { Generic, Metal, Translucent, Emissive };

// Reading ignores case and spaces. An unknown name, or a value without one, throws `std::domain_error`.

Axis AxisFromName(const std::string& name);
std::string AxisToName(Axis axis);

Unit UnitFromName(const std::string& name);
std::string UnitToName(Unit unit);  ///< A short name; that of the inch is empty.

ModelOrigin OriginFromName(const std::string& name);
std::string OriginToName(ModelOrigin origin);

ProxyPlaceholder ProxyPlaceholderFromName(const std::string& name);
std::string ProxyPlaceholderToName(ProxyPlaceholder placeholder);

MaterialType MaterialTypeFromName(const std::string& name);
std::string MaterialTypeToName(MaterialType type);

}  // namespace Velmora
