/*
 * Pulls strings and lists out of a byte stream whose visible part is `rest`. When a read wants
 * more than `rest` holds, `Fetch` has the file window slide on, so earlier views into a file go
 * stale.
 */
#include "platform/sketchup/file/ByteReader.h"

#include <boost/locale/encoding_utf.hpp>

#include "platform/sketchup/file/Format.h"
#include "platform/sketchup/file/SkpFile.h"

namespace skp {

void Damaged(const char* what) {
    throw FormatError(what);
}

bool ByteReader::Sees(std::string_view bytes) {
    if (bytes.size() > rest.size() && bytes.size() <= Remaining()) Fetch(bytes.size());
    return rest.starts_with(bytes);
}

void ByteReader::SkipList(size_t itemSize) {
    // A wild count tells of a misjudged layout, not of bytes that are missing.
    constexpr uint32_t plausibleCount = 1 << 16;
    const uint32_t count = U32();
    Expect(count <= plausibleCount || count * itemSize <= Remaining(), "a list is longer than the file");
    Skip(count * itemSize);
}

std::string ByteReader::String() {
    const std::string_view bytes = StringBytes();
    std::u16string units(bytes.size() / 2, u'\0');
    bytes.copy(reinterpret_cast<char*>(units.data()), bytes.size());
    // The API hands texts out as C strings.
    return boost::locale::conv::utf_to_utf<char>(units.c_str());
}

std::string_view ByteReader::StringBytes() {
    Expect(Bytes(stringMark.size()) == stringMark, "a string is missing");
    // The largest value of each width hands over to the next: FF 2C 01 means 300 units.
    size_t units = U8();
    if (units == UINT8_MAX) units = U16();
    if (units == UINT16_MAX) units = U32();
    return Bytes(2 * units);
}

void ByteReader::Fetch(size_t count) {
    // Without a file, `Remaining()` is just `rest`, and callers come here for more than that, so
    // the check throws before `file` is used.
    exhausted = count > Remaining();
    Expect(!exhausted, "the data ends too early");
    rest = file->Slide(rest, count);
}

}  // namespace skp
