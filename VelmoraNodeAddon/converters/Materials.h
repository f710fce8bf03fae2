#pragma once

#include <vector>

#include "VelmoraCore/materials/Material.h"
#include "VelmoraNodeAddon/JsValues.h"

namespace Velmora::Addon {

JsArray MaterialsToJSArray(const std::vector<Material>& materials);

/// Makes each material anew from the keys of its object, so what the objects do not carry is lost.
/// Throws a `Refusal` naming the material and key for a value that its field cannot take (a number out of range, a
/// GUID that does not parse or repeats another, an unknown type), and other exceptions for an element that is null or
/// undefined and a value that JavaScript cannot convert.
std::vector<Material> MaterialsFromJSObjects(JsArray array);

}  // namespace Velmora::Addon
