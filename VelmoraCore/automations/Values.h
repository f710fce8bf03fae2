#pragma once

#include <string>

#include <assimp/types.h>
#include <nlohmann/json_fwd.hpp>

#include "VelmoraCore/settings/Enums.h"

// The JSON forms of the values of conditions and actions. A reader throws for a value of another form.
namespace Velmora {

/// Rounds halves away from zero. What is no finite number gives 0, since JSON cannot hold it.
double ToDecimalPlaces(double value, int places);

/// `json` itself, or throws "`what` must be an array".
const nlohmann::json& RequireArray(const nlohmann::json& json, const std::string& what);

void ReadValue(const nlohmann::json& json, bool& value);
void ReadValue(const nlohmann::json& json, float& value);
void ReadValue(const nlohmann::json& json, std::string& value);
void ReadValue(const nlohmann::json& json, aiColor3D& value);
void ReadValue(const nlohmann::json& json, MaterialType& value);

nlohmann::json WriteValue(bool value);
nlohmann::json WriteValue(float value);
nlohmann::json WriteValue(const std::string& value);
nlohmann::json WriteValue(const aiColor3D& value);
nlohmann::json WriteValue(MaterialType value);

}  // namespace Velmora
