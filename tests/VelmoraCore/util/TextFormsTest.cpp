/*
 * Checks conversions of colours, matrices and identifiers to and from text and bytes by single
 * values, many of them at or beyond the limits of their ranges.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "VelmoraCore/util/Colors.h"
#include "VelmoraCore/util/Guid.h"

using namespace Velmora::Utils;

TEST(Colors, BytesAreTruncatedAndClamped) {
    // 0.5 * 255 = 127.5 is cut to 127, hexadecimal 7F, and 0.02 * 255 = 5.1 to 5.
    EXPECT_EQ(rgbToHex(1, 0.5f, 0.02f), "#FF7F05");
    EXPECT_EQ(rgbToHex(7, -1, NAN), "#FF0000");
    EXPECT_EQ(DecToHex(256), "100");

    const SUColor color = aiColorToSUColor({0.5f, 1e30f, -3});
    EXPECT_EQ(std::tuple(color.red, color.green, color.blue, color.alpha), std::tuple(127, 255, 0, 255));
    EXPECT_EQ(floatToSUColor(128.7f).green, 128);
    // This conversion gives 128 for 0.5, where rgbToHex and aiColorToSUColor give 127.
    for (const auto& [value, byte] : {std::pair{1.0f, 255}, {0.5f, 128}, {0.999f, 255}, {-0.1f, 0}}) {
        EXPECT_EQ(floatToColorByte(value), byte) << value;
    }
}

TEST(Colors, RenderersGetTheirOwnNumberFormats) {
    EXPECT_EQ(aiColorToVrayColor({1.0f / 3, 1, 1e-7f}), "Color(0.333333,1,1e-07)");
    aiMatrix4x4 moved;
    EXPECT_EQ(assimpTransformToThea(aiMatrix4x4::Translation({10, 0, 2.5f}, moved)),
              "1.000000 0.000000 0.000000 10.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 "
              "2.500000 ");
}

TEST(Guid, ParsesExactlyThirtyTwoDigitsWithHyphensAnywhere) {
    const std::string text = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
    EXPECT_EQ(xg::Guid("-0A1B2C3D4E5F60718293A4B5C6D7E8F-9").str(), text);
    // A wrong number of digits or a foreign character, such as a brace, sign or space, gives the
    // same invalid value as a default Guid.
    for (const std::string& bad : {text.substr(1), text + "0", "{" + text + "}", "g" + text.substr(1),
                                   "+" + text.substr(1), text.substr(0, 35) + " ", std::string(32, '0')}) {
        EXPECT_EQ(xg::Guid(bad), xg::Guid()) << bad;
        EXPECT_FALSE(xg::Guid(bad).isValid());
    }
    EXPECT_NE(xg::newGuid(), xg::newGuid());
}
