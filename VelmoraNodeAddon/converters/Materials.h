#pragma once

#include <vector>

#include "VelmoraCore/materials/Material.h"
#include "VelmoraNodeAddon/JsValues.h"

namespace Velmora::Addon {

JsArray MaterialsToJSArray(const std::vector<Material>& materials);

/// Makes each material anew from the keys of its object, so what the objects do not carry is lost.
/// Throws for an element that is null or undefined, an unknown type, and a value that JavaScript cannot convert.
std::vector<Material> MaterialsFromJSObjects(JsArray array);

}  // namespace Velmora::Addon
