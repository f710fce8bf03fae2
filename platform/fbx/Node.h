#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Fbx {

/// The document is damaged, or is none that can be used.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Encoding { Ascii, Binary };

/// One value of a node. Asked for what it is not, it answers zero or an empty text.
struct Value {
    /// The type code of a binary value. ASCII has 'S' for quoted texts and `bareWord` for everything else.
    char type = 0;
    std::string_view bytes;

    static constexpr char bareWord = 'w';

    bool IsText() const { return type == 'S' || type == 'R'; }
    std::string_view Text() const { return IsText() ? bytes : std::string_view(); }
    int64_t Integer() const;
    double Real() const;
};

/// A named list of values with the nodes below it. It points into the bytes of the file and decodes a value only when
/// asked, so a mesh costs nothing until it is wanted. Decoding throws `FormatError`.
struct Node {
    std::string_view name;
    std::string_view encodedValues;
    Encoding encoding = Encoding::Ascii;
    std::vector<Node> children;

    /// The first child of that name, or an empty node.
    const Node& operator[](std::string_view childName) const;
    explicit operator bool() const { return !name.empty(); }

    /// An empty value when there are too few.
    Value At(size_t index) const;
    std::string_view Text(size_t index = 0) const { return At(index).Text(); }

    /// All numbers, whether they are written one by one or as an array.
    std::vector<double> Reals() const;
    std::vector<int32_t> Integers() const;

    /// The file that the values hold: raw in a binary document, in pieces of base64 in an ASCII one.
    std::string Content() const;

    /// How many elements an array claims to have, or zero for any other node. Decodes nothing, but throws when the
    /// bytes cannot hold that many.
    uint64_t StatedArraySize() const;
};

/// Walks the values of a node.
class ValueReader {
public:
    explicit ValueReader(const Node& node) : rest(node.encodedValues), encoding(node.encoding) {}

    std::optional<Value> Next();

private:
    std::string_view rest;
    Encoding encoding;
};

}  // namespace Fbx
