/*
 * Turns the bytes of an FBX document into a tree of nodes, or finds just its version. The magic at
 * the start chooses between two readers: one follows the end offsets of nested binary records, the
 * other goes through ASCII text with one token of lookahead. Both cut pieces off the front of a
 * view, so what is left of the view is the reading position. Names and values stay encoded and
 * point into the input.
 */
#include "platform/fbx/Reader.h"

#include "platform/fbx/Bytes.h"
#include "platform/fbx/Tokens.h"

namespace Fbx {
namespace {

/// Real documents stay below a dozen levels.
constexpr int maxNesting = 200;

constexpr uint32_t firstVersionWithWideOffsets = 7500;

// Both readers recurse once for each level, so this bounds the stack that a document can use:
// depth 200 passes, 201 throws.
void CheckNesting(int depth) {
    if (depth > maxNesting) throw FormatError("the document is nested too deeply");
}

class BinaryReader {
public:
    explicit BinaryReader(std::string_view file) : file(file), records(file) {
        Take(records, binaryMagic.size() + binaryMagicPadding.size());
        version = Take<uint32_t>(records);
    }

    /// The number after the magic is that of the container, 3000 in an FBX 5 file; the header has the real one.
    int64_t Version() const {
        std::string_view rest = records;
        if (!HasRecord(rest)) return version;
        // Only the first record is read, and the value is taken within this statement because the
        // node is a temporary.
        const Value stated = TakeRecord(rest, 1)["FBXVersion"].At(0);
        return stated.type ? stated.Integer() : version;
    }

    Node Document() const {
        Node document;
        // Works on a copy, so `records` stays at the first record. Bytes after the zero record are
        // not looked at.
        for (std::string_view rest = records; HasRecord(rest);) document.children.push_back(TakeRecord(rest, 1));
        return document;
    }

private:
    size_t WordSize() const { return version >= firstVersionWithWideOffsets ? sizeof(uint64_t) : sizeof(uint32_t); }

    uint64_t TakeWord(std::string_view& rest) const {
        return WordSize() == sizeof(uint64_t) ? Take<uint64_t>(rest) : Take<uint32_t>(rest);
    }

    /// A list of records ends with one that is all zeros.
    bool HasRecord(std::string_view rest) const { return !rest.empty() && TakeWord(rest) != 0; }

    Node TakeRecord(std::string_view& rest, int depth) const {
        CheckNesting(depth);
        const uint64_t end = TakeWord(rest);
        // End offsets count from the start of the file, so the position must too. With 32-bit
        // words, a record at 27 gives position 31 here, and an end of 100 leaves it 69 bytes.
        const auto position = static_cast<uint64_t>(rest.data() - file.data());
        if (end < position) throw FormatError("a record ends before it begins");
        // Cutting the record off first confines the reads below to it and puts `rest` at the next
        // record, whatever this one holds.
        std::string_view record = Take(rest, end - position);

        TakeWord(record);  // The number of values, which their length makes needless.
        const uint64_t valuesLength = TakeWord(record);
        Node node;
        node.encoding = Encoding::Binary;
        node.name = Take(record, Take<uint8_t>(record));
        node.encodedValues = Take(record, valuesLength);
        // The zero record after the children is skipped word by word: 13 bytes are three 32-bit
        // words and one byte, too little for another round.
        while (record.size() >= WordSize()) {
            if (HasRecord(record)) {
                node.children.push_back(TakeRecord(record, depth + 1));
            } else {
                TakeWord(record);
            }
        }
        return node;
    }

    std::string_view file;
    std::string_view records;
    uint32_t version;
};

class AsciiReader {
public:
    explicit AsciiReader(std::string_view file) : rest(file.substr(0, file.find('\0'))) {
        constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
        // Must come before the first `Advance`, or the mark would become part of the first word.
        if (rest.starts_with(byteOrderMark)) rest.remove_prefix(byteOrderMark.size());
        Advance();
    }

    /// Takes the version from the header or else from the first line, "; FBX 5.0.0 project file".
    static int64_t Version(std::string_view file) {
        constexpr size_t headerLimit = 1 << 16;
        // Goes through the tokens regardless of nesting, so the nodes around the key need not be
        // built.
        for (AsciiReader reader(file.substr(0, headerLimit)); reader.token.kind != Token::Kind::End; reader.Advance()) {
            if (reader.token.kind == Token::Kind::Key && reader.token.text == "FBXVersion") {
                return reader.TakeNode(1).At(0).Integer();
            }
        }
        constexpr std::string_view banner = "; FBX ";
        if (!file.starts_with(banner)) return 0;
        const auto digit = [&](size_t place) { return Value{Value::bareWord, file.substr(place, 1)}.Integer(); };
        // In "; FBX 6.1.0" the digits stand at 6 and 8, which gives 6000 + 100 = 6100. A result of
        // 0 is rejected by `ReadVersion`.
        return file.size() > banner.size() + 2 ? 1000 * digit(banner.size()) + 100 * digit(banner.size() + 2) : 0;
    }

    Node Document() {
        Node document;
        document.children = TakeNodes(1);
        return document;
    }

private:
    void Advance() { token = TakeToken(rest); }

    /// Stops at a closing brace or the end of the file.
    std::vector<Node> TakeNodes(int depth) {
        CheckNesting(depth);
        std::vector<Node> nodes;
        while (token.kind == Token::Kind::Key) nodes.push_back(TakeNode(depth));
        if (token.kind != Token::Kind::Close && token.kind != Token::Kind::End) {
            throw FormatError("a value stands where a name is expected");
        }
        return nodes;
    }

    // Expects `token` to be a key, with `rest` just behind its colon, and leaves `token` at what
    // follows the node.
    Node TakeNode(int depth) {
        Node node;
        node.name = token.text;
        const char* const firstValue = rest.data();
        SkipNumbers(rest);
        do {
            // The end is noted before each step, so the token that ends the values is not among
            // them: `Name: "a", 1 {` yields ` "a", 1 `.
            node.encodedValues = {firstValue, rest.data()};
            Advance();
        } while (token.kind == Token::Kind::Word || token.kind == Token::Kind::Text);

        if (token.kind == Token::Kind::Open) {
            Advance();
            node.children = TakeNodes(depth + 1);
            // `TakeNodes` stops at a closing brace or the end, so this can only be the end.
            if (token.kind != Token::Kind::Close) throw FormatError("the data ends too early");
            Advance();
        }
        return node;
    }

    std::string_view rest;
    Token token;
};

}  // namespace

int ReadVersion(std::string_view file) {
    const int64_t version = file.starts_with(binaryMagic) ? BinaryReader(file).Version() : AsciiReader::Version(file);
    if (version < 1000 || version > 99999) throw FormatError("this is not an FBX file");
    return static_cast<int>(version);
}

Node ReadDocument(std::string_view file) {
    return file.starts_with(binaryMagic) ? BinaryReader(file).Document() : AsciiReader(file).Document();
}

}  // namespace Fbx
