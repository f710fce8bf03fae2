#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Fbx {

/// A value that holds a file, not a text.
struct RawBytes {
    std::string_view bytes;
};

/// Builds a binary document of version 7.3. A value is an `int32_t`, an `int64_t`, a `double`, a text, `RawBytes` or
/// a vector of `int32_t` or `double`. Throws `FormatError` when the document outgrows its 32-bit offsets.
class Writer {
public:
    static constexpr int32_t version = 7300;

    Writer();

    /// A node without children.
    template <typename... Values>
    void Leaf(std::string_view name, const Values&... values) {
        EndRecord(WriteRecord(name, values...));
    }

    /// A node whose children are those written until the matching `Close`.
    template <typename... Values>
    void Open(std::string_view name, const Values&... values) {
        openRecords.push_back(WriteRecord(name, values...));
    }

    void Close();

    /// Ends the document and hands over its bytes.
    std::string Finish() &&;

private:
    template <typename... Values>
    size_t WriteRecord(std::string_view name, const Values&... values) {
        const size_t record = BeginRecord(name, sizeof...(values));
        const size_t firstValue = bytes.size();
        (Write(values), ...);
        Patch(record + 2 * sizeof(uint32_t), bytes.size() - firstValue);
        return record;
    }

    size_t BeginRecord(std::string_view name, uint32_t valueCount);
    void EndRecord(size_t record) { Patch(record, bytes.size()); }
    void EndList();
    void Patch(size_t position, size_t number);

    void Write(int32_t value);
    void Write(int64_t value);
    void Write(double value);
    void Write(std::string_view text);
    void Write(RawBytes raw);
    void Write(const std::vector<int32_t>& array);
    void Write(const std::vector<double>& array);

    std::string bytes;
    std::vector<size_t> openRecords;
};

}  // namespace Fbx
