#include "platform/fbx/Node.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <zlib.h>

#include "platform/fbx/Base64.h"
#include "platform/fbx/Bytes.h"
#include "platform/fbx/Tokens.h"

namespace Fbx {
namespace {

constexpr uint64_t bestDeflateRatio = 1032;
constexpr const char* oversizedArray = "an array is larger than its data";

/// Zero for what is no number.
size_t NumberSize(char type) {
    switch (type) {
        case 'B':
        case 'C':
            return 1;
        case 'Y':
            return 2;
        case 'I':
        case 'F':
            return 4;
        case 'L':
        case 'D':
            return 8;
        default:
            return 0;
    }
}

/// An array has the code of its elements in lower case.
char ElementType(char arrayType) {
    return static_cast<char>(arrayType - 'a' + 'A');
}

bool IsArray(char type) {
    return std::string_view("bcifld").find(type) != std::string_view::npos;
}

struct BinaryArray {
    char elementType;
    uint64_t count;
    uint64_t size;  ///< In bytes, once inflated.
    bool compressed;
    std::string_view stored;

    explicit BinaryArray(Value value) : elementType(ElementType(value.type)) {
        count = Take<uint32_t>(value.bytes);
        size = count * NumberSize(elementType);
        compressed = Take<uint32_t>(value.bytes) != 0;
        stored = value.bytes.substr(sizeof(uint32_t));
        if (size > stored.size() * (compressed ? bestDeflateRatio : 1)) throw FormatError(oversizedArray);
    }

    std::string Elements() const {
        if (!compressed) return std::string(stored.substr(0, size));
        std::string elements(size, '\0');
        uLongf inflated = size;
        const int result = uncompress(reinterpret_cast<Bytef*>(elements.data()), &inflated,
                                      reinterpret_cast<const Bytef*>(stored.data()), stored.size());
        if (result != Z_OK || inflated != size) throw FormatError("a compressed array is damaged");
        return elements;
    }
};

Value TakeBinaryValue(std::string_view& rest) {
    Value value{Take<char>(rest), {}};
    if (value.IsText()) {
        value.bytes = Take(rest, Take<uint32_t>(rest));
    } else if (IsArray(value.type)) {
        std::string_view header = rest;
        Take(header, 2 * sizeof(uint32_t));
        value.bytes = Take(rest, 3 * sizeof(uint32_t) + Peek<uint32_t>(header));
    } else if (const size_t size = NumberSize(value.type)) {
        value.bytes = Take(rest, size);
    } else {
        throw FormatError("a value is of an unknown type");
    }
    return value;
}

template <typename Number>
Number Parse(std::string_view word) {
    if (word.starts_with('+')) word.remove_prefix(1);
    Number number = 0;
    std::from_chars(word.data(), word.data() + word.size(), number);
    return number;
}

/// ASCII writes an array as `*3 { a: 1,2,3 }`.
bool IsAsciiArray(const Value& first) {
    return first.type == Value::bareWord && first.bytes.starts_with('*');
}

template <typename Number, typename Convert>
std::vector<Number> ReadNumbers(const Node& node, Convert convert) {
    std::vector<Number> numbers;
    ValueReader values(IsAsciiArray(node.At(0)) ? node["a"] : node);
    while (const std::optional<Value> value = values.Next()) {
        if (!IsArray(value->type)) {
            numbers.push_back(convert(*value));
            continue;
        }
        const BinaryArray array(*value);
        const std::string elements = array.Elements();
        for (std::string_view rest = elements; !rest.empty();) {
            numbers.push_back(convert(Value{array.elementType, Take(rest, NumberSize(array.elementType))}));
        }
    }
    return numbers;
}

}  // namespace

int64_t Value::Integer() const {
    switch (type) {
        case 'B':
        case 'C':
            return Peek<int8_t>(bytes);
        case 'Y':
            return Peek<int16_t>(bytes);
        case 'I':
            return Peek<int32_t>(bytes);
        case 'L':
            return Peek<int64_t>(bytes);
        case 'F':
        case 'D':
            return std::abs(Real()) < 0x1p63 ? static_cast<int64_t>(Real()) : 0;
        case bareWord:
            // Object identifiers use all 64 bits.
            return bytes.starts_with('-') ? Parse<int64_t>(bytes) : static_cast<int64_t>(Parse<uint64_t>(bytes));
        default:
            return 0;
    }
}

double Value::Real() const {
    switch (type) {
        case 'F':
            return Peek<float>(bytes);
        case 'D':
            return Peek<double>(bytes);
        case bareWord:
            return Parse<double>(bytes);
        default:
            return static_cast<double>(Integer());
    }
}

std::optional<Value> ValueReader::Next() {
    if (rest.empty()) return std::nullopt;
    if (encoding == Encoding::Binary) return TakeBinaryValue(rest);
    const Token token = TakeToken(rest);
    if (token.kind == Token::Kind::End) return std::nullopt;
    return Value{token.kind == Token::Kind::Text ? 'S' : Value::bareWord, token.text};
}

const Node& Node::operator[](std::string_view childName) const {
    static const Node none;
    const auto child = std::ranges::find(children, childName, &Node::name);
    return child == children.end() ? none : *child;
}

Value Node::At(size_t index) const {
    ValueReader values(*this);
    for (; index > 0; --index) values.Next();
    return values.Next().value_or(Value());
}

std::vector<double> Node::Reals() const {
    return ReadNumbers<double>(*this, [](const Value& value) { return value.Real(); });
}

std::vector<int32_t> Node::Integers() const {
    return ReadNumbers<int32_t>(*this, [](const Value& value) {
        using Limits = std::numeric_limits<int32_t>;
        return static_cast<int32_t>(std::clamp<int64_t>(value.Integer(), Limits::min(), Limits::max()));
    });
}

std::string Node::Content() const {
    std::string bytes;
    ValueReader values(*this);
    while (const std::optional<Value> value = values.Next()) {
        if (encoding == Encoding::Binary) {
            bytes += value->Text();
        } else {
            AppendBase64Decoded(value->Text(), bytes);
        }
    }
    return bytes;
}

uint64_t Node::StatedArraySize() const {
    if (encoding == Encoding::Binary) {
        return !encodedValues.empty() && IsArray(encodedValues.front()) ? BinaryArray(At(0)).count : 0;
    }
    const Value first = At(0);
    if (!IsAsciiArray(first)) return 0;

    // Some writers miscount, which does no harm as long as the count is not taken for gigabytes.
    constexpr uint64_t harmlessCount = 1 << 24;
    const auto count = Parse<uint64_t>(first.bytes.substr(1));
    if (count > harmlessCount && count > (*this)["a"].encodedValues.size()) throw FormatError(oversizedArray);
    return count;
}

}  // namespace Fbx
