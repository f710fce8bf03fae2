/*
 * Builds the document front to back in one string. The end and the values' length of a record are
 * unknown when its header is written, so they start as zeros and are patched later. `openRecords`
 * is the stack of records whose children are still being written. The file header is in the same
 * string, so positions in it are file offsets.
 */
#include "platform/fbx/Writer.h"

#include <limits>
#include <utility>

#include "platform/fbx/Bytes.h"

namespace Fbx {
namespace {

constexpr size_t recordHeaderSize = 3 * sizeof(uint32_t) + 1;

// The type of each argument sets how many bytes are written, hence `uint32_t{0}` and not a plain
// 0.
template <typename... Numbers>
void Append(std::string& bytes, Numbers... numbers) {
    (bytes.append(reinterpret_cast<const char*>(&numbers), sizeof numbers), ...);
}

uint32_t Narrow(size_t number) {
    if (number > std::numeric_limits<uint32_t>::max()) throw FormatError("the document is too large for FBX 7.3");
    return static_cast<uint32_t>(number);
}

/// Uncompressed, because the document is read once, at once.
template <typename Number>
void AppendArray(std::string& bytes, char type, const std::vector<Number>& array) {
    const uint32_t size = Narrow(array.size() * sizeof(Number));
    // Three doubles become 'd', 3, 0, 24 and then the 24 bytes.
    Append(bytes, type, Narrow(array.size()), uint32_t{0}, size);
    bytes.append(reinterpret_cast<const char*>(array.data()), size);
}

}  // namespace

Writer::Writer() : bytes(binaryMagic) {
    bytes += binaryMagicPadding;
    Append(bytes, version);
}

// Needs an open record. The zero record comes before the patch, since the end offset must include
// it.
void Writer::Close() {
    EndList();
    EndRecord(openRecords.back());
    openRecords.pop_back();
}

// Every `Open` needs its `Close` before this, or the record keeps an end offset of zero.
std::string Writer::Finish() && {
    EndList();
    return std::move(bytes);
}

// Returns the position of the header for patching, as growth can move the string. The length of
// the name has a single byte, so it must not exceed 255.
size_t Writer::BeginRecord(std::string_view name, uint32_t valueCount) {
    const size_t record = bytes.size();
    Append(bytes, uint32_t{0}, valueCount, uint32_t{0}, static_cast<uint8_t>(name.size()));
    bytes += name;
    return record;
}

void Writer::EndList() {
    bytes.append(recordHeaderSize, '\0');
}

void Writer::Patch(size_t position, size_t number) {
    const uint32_t word = Narrow(number);
    std::memcpy(&bytes[position], &word, sizeof word);
}

void Writer::Write(int32_t value) {
    Append(bytes, 'I', value);
}

void Writer::Write(int64_t value) {
    Append(bytes, 'L', value);
}

void Writer::Write(double value) {
    Append(bytes, 'D', value);
}

void Writer::Write(std::string_view text) {
    Append(bytes, 'S', Narrow(text.size()));
    bytes += text;
}

void Writer::Write(RawBytes raw) {
    Append(bytes, 'R', Narrow(raw.bytes.size()));
    bytes += raw.bytes;
}

void Writer::Write(const std::vector<int32_t>& array) {
    AppendArray(bytes, 'i', array);
}

void Writer::Write(const std::vector<double>& array) {
    AppendArray(bytes, 'd', array);
}

}  // namespace Fbx
