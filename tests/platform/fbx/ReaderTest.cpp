/*
 * Builds FBX input in memory, as text or as binary records, and checks what the reader makes of
 * it. Pack lays out raw values, BinaryFile wraps them in nested records, and CompressedArray makes
 * a deflated array value. Their sizes and counts can be made to disagree with the data, which the
 * damage tests rely on.
 */
#include <zlib.h>

#include "platform/fbx/Check.h"
#include "platform/fbx/Reader.h"
#include "tests/support/FbxText.h"
#include "tests/support/Support.h"

namespace Fbx {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

// The argument types decide the layout: a plain 1 takes four bytes and 1.0 eight, in the byte
// order of the machine.
template <typename... Numbers>
std::string Pack(Numbers... numbers) {
    return (std::string(reinterpret_cast<const char*>(&numbers), sizeof numbers) + ...);
}

/// A binary file with a chain of `depth` records named "N", the last of which holds `values`.
template <typename Word = uint32_t>
std::string BinaryFile(const std::string& values, size_t depth = 1) {
    std::string file = "Kaydara FBX Binary  \0\x1a\0"s + Pack<uint32_t>(sizeof(Word) == 8 ? 7500 : 7400);
    // The nested records share one end offset. With 32-bit words a record header takes 3 * 4 + 2 =
    // 14 bytes, so depth 2 with 9 bytes of values ends at 27 + 28 + 9 = 64.
    const size_t end = file.size() + depth * (3 * sizeof(Word) + 2) + values.size();
    for (size_t level = 1; level <= depth; ++level) {
        file += Pack<Word, Word, Word>(end, 1, level == depth ? values.size() : 0) + "\1N";
    }
    return file + values;
}

// The count is written as given and not derived from the elements, so a test can declare more than
// it stores.
std::string CompressedArray(char type, uint32_t count, const std::string& elements) {
    uLongf size = compressBound(elements.size());
    std::string stored(size, '\0');
    compress(reinterpret_cast<Bytef*>(stored.data()), &size, reinterpret_cast<const Bytef*>(elements.data()),
             elements.size());
    return Pack(type, count, 1u, static_cast<uint32_t>(size)) + stored.substr(0, size);
}

TEST(FbxReader, ReadsNumbersInEveryEncoding) {
    // The second text must stop before Edges, or its 4 would become a fourth number.
    const std::string files[] = {
        "N: 1,-2,3e2",
        "\xEF\xBB\xBF; comment: {\r\nN : +1, ; comment\r\n,-2\r\n300.0,\r\nEdges: 4",
        "N: *3 {\n\ta: 1,-2,\n300\n}",
        BinaryFile(Pack('C', int8_t{1}, 'Y', int16_t{-2}, 'F', 300.f)),
        BinaryFile<uint64_t>(Pack('I', 1, 'L', int64_t{-2}, 'D', 300.0)),
        BinaryFile(Pack('i', 3, 0, 12, 1, -2, 300)),
        BinaryFile<uint64_t>(CompressedArray('d', 3, Pack(1.0, -2.0, 300.0))),
    };
    for (const std::string& file : files) EXPECT_THAT(ReadDocument(file)["N"].Reals(), ElementsAre(1, -2, 300)) << file;
}

TEST(FbxReader, JoinsContentThatComesInPieces) {
    // Padding may end a piece in the middle, so the pieces cannot be joined first and decoded as
    // one.
    EXPECT_EQ(ReadDocument("N: ,\n\"YQ==\",\n\"YmM=\", \"\", \"ZGVm\", \"Zw\"")["N"].Content(), "abcdefg");
    EXPECT_EQ(ReadDocument(BinaryFile(Pack('R', 2) + "ab" + Pack('R', 1) + "c"))["N"].Content(), "abc");
}

TEST(FbxReader, FindsTheVersionWhateverFollowsTheHeader) {
    EXPECT_EQ(ReadVersion(Testing::FbxText(6100, "{{{ \"", "")), 6100);
    EXPECT_EQ(ReadVersion("; FBX 5.0.0 project file\nModel: \"a\" {\n}"), 5000);
    EXPECT_EQ(ReadVersion(BinaryFile<uint64_t>("") + "damage"), 7500);
    // The long number does not fit in 32 bits.
    for (const char* file : {"", "v 0 0 0", "; FBX ", "FBXVersion: 99999999999", "Kaydara FBX Binary  "}) {
        EXPECT_THROW(ReadVersion(file), FormatError) << file;
    }
}

TEST(FbxReader, RefusesDamageDeepNestingAndAbsurdSizes) {
    std::string deepText;
    for (int level = 0; level < 100'000; ++level) deepText += "N: {";
    const std::string whole = BinaryFile(Pack('D', 1.0), 2);
    // Offset 27 holds the end of the first record and offset 35 the length of its values. The
    // count 0x20000001 times 8 bytes is 2^32 + 8, which would pass for 8 if the product were cut
    // to 32 bits.
    const std::pair<const char*, std::string> cases[] = {
        {"open block", "N: { M: 1"},
        {"open text", "N: \"abc"},
        {"no name", "N: { 1 }"},
        {"deep text", deepText + std::string(100'000, '}')},
        {"deep binary", BinaryFile("", 100'000)},
        {"cut off", whole.substr(0, whole.size() - 1)},
        {"ends before it begins", std::string(whole).replace(27, 4, Pack(5))},
        {"values beyond the record", std::string(whole).replace(35, 4, Pack(~0u))},
        {"array count in text", "N: *4000000000 { a: 1 }"},
        {"array count", BinaryFile(Pack('d', 0x20000001, 0, 8, 1.0))},
        {"array length", BinaryFile(Pack('d', 1, 0, ~0u, 1.0))},
        {"compressed array count", BinaryFile(CompressedArray('d', 0x20000001, Pack(1.0)))},
    };
    for (const auto& [what, file] : cases) EXPECT_THROW(CheckSafeForAssimp(ReadDocument(file)), FormatError) << what;
}

TEST(FbxReader, InflatesAnArrayOnlyWhenItIsAskedFor) {
    // Two doubles are declared but one is stored. The safety check accepts that, and the mismatch
    // shows only when Reals inflates the data.
    const std::string file = BinaryFile(CompressedArray('d', 2, Pack(1.0)));
    const Node document = ReadDocument(file);
    EXPECT_NO_THROW(CheckSafeForAssimp(document));
    EXPECT_THROW(document["N"].Reals(), FormatError);
}

}  // namespace
}  // namespace Fbx
