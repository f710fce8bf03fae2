/*
 * Splits ASCII text into tokens that are views of the input, each call moving the caller's view
 * forward. Separators and comments go first, then the next character decides the kind of token.
 * The character classes are lookup tables, built at compile time.
 */
#include "platform/fbx/Tokens.h"

#include <algorithm>
#include <array>

#include "platform/fbx/Bytes.h"

namespace Fbx {
namespace {

class CharacterSet {
public:
    constexpr explicit CharacterSet(std::string_view members) {
        // The cast matters where `char` is signed: a byte above 127 would otherwise be a negative
        // index.
        for (const char member : members) table[static_cast<unsigned char>(member)] = true;
    }

    bool Has(char character) const { return table[static_cast<unsigned char>(character)]; }

    std::string_view TakeWhile(std::string_view& rest) const { return TakeRun(rest, true); }
    std::string_view TakeUntil(std::string_view& rest) const { return TakeRun(rest, false); }

private:
    std::string_view TakeRun(std::string_view& rest, bool member) const {
        return Take(rest, std::ranges::find_if(rest, [&](char c) { return Has(c) != member; }) - rest.begin());
    }

    std::array<bool, 256> table{};
};

constexpr CharacterSet spaces(" \t\r\n\f");
constexpr CharacterSet separators(" \t\r\n\f,");
constexpr CharacterSet lineEnds("\r\n\f");
constexpr CharacterSet wordEnds(" \t\r\n\f,;:{}\"");
constexpr CharacterSet numberList(" \t\r\n,0123456789.+-eE");

// Each comment is cut up to its line end, which the next round takes as a separator, so several
// comments in a row are skipped.
void SkipSeparatorsAndComments(std::string_view& rest) {
    for (separators.TakeWhile(rest); rest.starts_with(';'); separators.TakeWhile(rest)) lineEnds.TakeUntil(rest);
}

Token TakeText(std::string_view& rest) {
    const size_t closingQuote = rest.find('"', 1);
    if (closingQuote == std::string_view::npos) throw FormatError("a text has no closing quote");
    return {Token::Kind::Text, Take(rest, closingQuote + 1).substr(1, closingQuote - 1)};
}

// A word becomes a key if a colon follows, even after spaces. A lone colon is a key with an empty
// name, so even that moves `rest` forward.
Token TakeWordOrKey(std::string_view& rest) {
    const std::string_view word = wordEnds.TakeUntil(rest);
    spaces.TakeWhile(rest);
    if (!rest.starts_with(':')) return {Token::Kind::Word, word};
    rest.remove_prefix(1);
    return {Token::Kind::Key, word};
}

}  // namespace

Token TakeToken(std::string_view& rest) {
    SkipSeparatorsAndComments(rest);
    if (rest.empty()) return {Token::Kind::End, rest};
    switch (rest.front()) {
        case '{':
            return {Token::Kind::Open, Take(rest, 1)};
        case '}':
            return {Token::Kind::Close, Take(rest, 1)};
        case '"':
            return TakeText(rest);
        default:
            return TakeWordOrKey(rest);
    }
}

// For " 1,2,3\nEdges" the run is " 1,2,3\nE" and its last comma is at 4, so five characters go and
// "3\nEdges" remains. Without a comma, `npos + 1` wraps to 0 and nothing is cut.
void SkipNumbers(std::string_view& rest) {
    std::string_view ahead = rest;
    // What follows the last comma may be the start of a key, such as "Edges".
    rest.remove_prefix(numberList.TakeWhile(ahead).rfind(',') + 1);
}

}  // namespace Fbx
