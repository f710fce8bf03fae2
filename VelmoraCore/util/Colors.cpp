/*
 * Turns colours and matrices into text, SUColor values or bytes. Float channels bound for a byte
 * end in ToByte, which does the clamping for all of them.
 */
#include "VelmoraCore/util/Colors.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

std::string DecToHex(int value) {
    // 10 gives "0A"; 300 gives three digits, "12C".
    return fmt::format("{:02X}", std::max(value, 0));
}

namespace Velmora::Utils {
namespace {

constexpr uint8_t opaque = 255;

/// Cuts off the fraction. NaN gives 0.
uint8_t ToByte(double value) {
    // The upper clamp comes before the cast, since casting a double beyond the range of uint8_t is
    // undefined.
    return value > 0 ? static_cast<uint8_t>(std::min(value, 255.0)) : 0;
}

// 0.5 becomes 127.5 and is cut to 127, "7F" in hex.
uint8_t ChannelToByte(float channel) {
    return ToByte(channel * 255.0f);
}

}  // namespace

std::string rgbToHex(float r, float g, float b) {
    return "#" + DecToHex(ChannelToByte(r)) + DecToHex(ChannelToByte(g)) + DecToHex(ChannelToByte(b));
}

std::string aiColorToVrayColor(const aiColor3D& color) {
    return fmt::format("Color({:g},{:g},{:g})", color.r, color.g, color.b);
}

std::string floatToVrayColor(float grey) {
    return aiColorToVrayColor(aiColor3D(grey));
}

SUColor aiColorToSUColor(const aiColor3D& color) {
    return {ChannelToByte(color.r), ChannelToByte(color.g), ChannelToByte(color.b), opaque};
}

SUColor floatToSUColor(float grey) {
    return {ToByte(grey), ToByte(grey), ToByte(grey), opaque};
}

int floatToColorByte(float value) {
    // 0.5 gives 128; 1 gives 256, which ToByte caps at 255.
    return ToByte(value * 256.0);
}

float colorLuminance(float r, float g, float b) {
    return 0.3f * r + 0.59f * g + 0.11f * b;
}

float colorLuminance(const aiColor3D& color) {
    return colorLuminance(color.r, color.g, color.b);
}

std::string assimpTransformToThea(const aiMatrix4x4& matrix) {
    std::string text;
    // The fourth row is left out, so the text holds twelve numbers, row by row.
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 4; ++column) text += fmt::format("{:f} ", matrix[row][column]);
    }
    return text;
}

}  // namespace Velmora::Utils
