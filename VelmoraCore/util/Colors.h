#pragma once

#include <string>

#include <assimp/types.h>

#include "platform/sketchup/include/SketchUpAPI.h"

/// Upper-case digits, at least two. Anything below 1 gives "00".
std::string DecToHex(int value);

// Colours and transformations as the output formats want them. On the way to a byte, a channel is clamped to 0..1.
namespace Velmora::Utils {

/// "#FF7F00", for Enscape.
std::string rgbToHex(float r, float g, float b);

/// "Color(1,0.5,0)", for V-Ray.
std::string aiColorToVrayColor(const aiColor3D& color);
std::string floatToVrayColor(float grey);

SUColor aiColorToSUColor(const aiColor3D& color);

/// Unlike everywhere else, `grey` runs from 0 to 255.
SUColor floatToSUColor(float grey);

/// Splits 0..1 into 256 equal steps.
int floatToColorByte(float value);

float colorLuminance(float r, float g, float b);
float colorLuminance(const aiColor3D& color);

/// The upper three rows, each number followed by a space.
std::string assimpTransformToThea(const aiMatrix4x4& matrix);

}  // namespace Velmora::Utils
