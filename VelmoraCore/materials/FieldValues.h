#pragma once

#include "VelmoraCore/materials/Material.h"

// What the number and colour fields of a material can hold. Every way in, from the host's objects to the actions of
// rules, checks here, so that no renderer's data gets a value it cannot read.
namespace Velmora {

/// Throws `InvalidValue`, naming the field by its key, unless the field can hold `value`.
void CheckFieldValue(float Material::*field, float value);

/// The same for each channel.
void CheckFieldValue(aiColor3D Material::*field, const aiColor3D& value);

}  // namespace Velmora
