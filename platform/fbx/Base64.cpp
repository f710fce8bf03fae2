#include "platform/fbx/Base64.h"

#include <algorithm>
#include <array>

#include "platform/fbx/Node.h"

namespace Fbx {
namespace {

constexpr int8_t noDigit = -1;

constexpr auto digitValues = [] {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<int8_t, 256> values;
    values.fill(noDigit);
    for (int8_t value = 0; const char digit : alphabet) values[digit] = value++;
    return values;
}();

std::string_view WithoutPadding(std::string_view text) {
    return text.substr(0, text.find_last_not_of('=') + 1);
}

}  // namespace

bool IsBase64(std::string_view text) {
    const std::string_view digits = WithoutPadding(text);
    const size_t padding = text.size() - digits.size();
    if (padding > 2 || (padding > 0 && text.size() % 4 != 0)) return false;
    return std::ranges::none_of(digits, [](unsigned char digit) { return digitValues[digit] == noDigit; });
}

void AppendBase64Decoded(std::string_view text, std::string& bytes) {
    if (!IsBase64(text)) throw FormatError("an embedded file is damaged");
    uint32_t bits = 0;
    int bitCount = 0;
    for (const unsigned char digit : WithoutPadding(text)) {
        bits = bits << 6 | digitValues[digit];
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<char>(bits >> bitCount));
        }
    }
}

}  // namespace Fbx
