/*
 * Gathers output in `buffer` and passes it to the file in large pieces, in call order. `Commit`
 * flushes what is still buffered before it commits the file, so it belongs after the last value.
 */
#include "platform/sketchup/file/ByteWriter.h"

#include <utility>

#include <boost/locale/encoding_utf.hpp>

#include "apputil/StringUtil.h"
#include "platform/sketchup/file/Format.h"

namespace skp {

void ByteWriter::Bytes(std::string_view bytes) {
    if (used + bytes.size() > bufferSize) Flush();
    // Too big for even an empty buffer; the flush above has already sent the earlier bytes, so the
    // order holds.
    if (bytes.size() > bufferSize) return file.Write(bytes);
    used += bytes.copy(buffer.data() + used, bytes.size());
}

void ByteWriter::Commit() {
    Flush();
    file.Commit();
}

void ByteWriter::String(std::string_view text) {
    const std::u16string units = boost::locale::conv::utf_to_utf<char16_t>(BrennickUtil::ToValidUtf8(text));
    const size_t count = units.size();

    Bytes(stringMark);
    // A length of FFFE would read as another string mark.
    if (count < UINT8_MAX) {
        Put(static_cast<uint8_t>(count));
    } else if (count < UINT16_MAX - 1) {
        // 65533 units still fit here, while 65534 (FFFE) takes the four-byte form.
        Put(uint8_t{UINT8_MAX}, static_cast<uint16_t>(count));
    } else {
        Put(uint8_t{UINT8_MAX}, uint16_t{UINT16_MAX}, static_cast<uint32_t>(count));
    }
    Bytes({reinterpret_cast<const char*>(units.data()), 2 * count});
}

void ByteWriter::Flush() {
    file.Write({buffer.data(), std::exchange(used, 0)});
}

}  // namespace skp
