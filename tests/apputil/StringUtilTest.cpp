/*
 * Pins down the string helpers at their edges: empty input, characters next to the ASCII letters,
 * overlapping matches and malformed UTF-8.
 */
#include <gtest/gtest.h>

#include "apputil/StringUtil.h"

using namespace BrennickUtil;

TEST(StringUtil, TrimsAllWhitespaceButClearsOnlySpaces) {
    EXPECT_EQ(TrimWhitespaces(" \t\r\na b\f\v "), "a b");
    EXPECT_EQ(TrimWhitespaces(" \t"), "");
    EXPECT_EQ(ClearWhitespaces("a b\tc "), "ab\tc");
}

TEST(StringUtil, ChangesTheCaseOfAsciiLettersOnly) {
    EXPECT_EQ(ToLowerCase("ÉCOLE @AZ["), "École @az[");
    EXPECT_EQ(ToUpperCase("école `az{"), "éCOLE `AZ{");
    EXPECT_EQ(ToCapitalized("oaK"), "OaK");
    EXPECT_EQ(ToCapitalized(""), "");
}

TEST(StringUtil, ReplacesWithoutOverlapOrRescanning) {
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
    // A search that looked at its own replacement again would never end here.
    EXPECT_EQ(Replace("a", "a", "aa"), "aa");
    EXPECT_EQ(Replace("xax", "x", ""), "a");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
}

TEST(StringUtil, ReadsInvalidUtf8AsLatin1) {
    EXPECT_EQ(ToValidUtf8("chêne 木 🌳"), "chêne 木 🌳");
    EXPECT_EQ(ToValidUtf8("ch\xEAne"), "chêne");
    EXPECT_EQ(ToValidUtf8("cut \xC3"), "cut Ã");
    // Each byte of a malformed sequence is read as a Latin-1 character by itself: 0xC0 is À and
    // 0xAF is ¯.
    EXPECT_EQ(ToValidUtf8("\xC0\xAF"), "À¯") << "overlong";
    EXPECT_EQ(ToValidUtf8("\xED\xA1\xB0"), "í¡°") << "surrogate";
}
