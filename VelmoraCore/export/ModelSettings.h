#pragma once

#include <string>

#include "VelmoraCore/settings/Enums.h"
#include "platform/sketchup/include/SketchUpAPI.h"

// None of these is worth an export: failures are logged and passed over.
namespace Velmora {

/// Names the model for V-Ray.
void TagModel(SUModelRef model, const std::string& name);

/// Makes SketchUp show lengths in `unit`. Inches leave the model's settings as they are.
void SetDrawingUnit(SUModelRef model, Unit unit);

/// Profiles are slow to draw on dense meshes.
void DisableProfileEdges(SUModelRef model);

}  // namespace Velmora
