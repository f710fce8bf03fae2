/*
 * Trims, changes case, searches and replaces on raw bytes, and turns arbitrary bytes into valid
 * UTF-8. Functions that give text return a new string and leave their input alone. Bytes above 127
 * pass through the case helpers unchanged, so multi-byte characters stay whole.
 */
#include "apputil/StringUtil.h"

#include <algorithm>

#include <boost/locale/utf.hpp>

namespace BrennickUtil {
namespace {

constexpr std::string_view whitespaceChars = " \t\n\r\f\v";

char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

using Utf8 = boost::locale::utf::utf_traits<char>;

bool IsValidUtf8(std::string_view s) {
    for (auto next = s.begin(); next != s.end();) {
        // Decoding moves next past what it read; a malformed or cut-off sequence comes back as a
        // value that is no valid code point.
        if (!boost::locale::utf::is_valid_codepoint(Utf8::decode(next, s.end()))) return false;
    }
    return true;
}

}  // namespace

std::string TrimWhitespaces(std::string_view s) {
    const size_t first = s.find_first_not_of(whitespaceChars);
    if (first == s.npos) return {};
    // Some other byte exists here, so the second search succeeds: " ab " gives first 1, last 2 and
    // length 2.
    return std::string(s.substr(first, s.find_last_not_of(whitespaceChars) - first + 1));
}

std::string ClearWhitespaces(std::string_view s) {
    std::string result(s);
    std::erase(result, ' ');
    return result;
}

std::string ToLowerCase(std::string_view s) {
    std::string result(s);
    std::ranges::transform(result, result.begin(), ToLower);
    return result;
}

std::string ToUpperCase(std::string_view s) {
    std::string result(s);
    std::ranges::transform(result, result.begin(), ToUpper);
    return result;
}

std::string ToCapitalized(std::string_view s) {
    std::string result(s);
    if (!result.empty()) result.front() = ToUpper(result.front());
    return result;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.starts_with(prefix);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.ends_with(suffix);
}

bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != s.npos;
}

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    // An empty text is found at 0 and removes nothing, so the loop below would never end.
    if (from.empty()) return std::string(s);
    std::string result;
    for (size_t at; (at = s.find(from)) != s.npos; s.remove_prefix(at + from.size())) {
        result.append(s.substr(0, at)).append(to);
    }
    return result.append(s);
}

std::string ToValidUtf8(std::string_view s) {
    if (IsValidUtf8(s)) return std::string(s);
    std::string result;
    // Unsigned, so that byte 0xE9 is code point U+00E9, written as 0xC3 0xA9, and not a negative
    // number.
    for (const unsigned char codePoint : s) Utf8::encode(codePoint, std::back_inserter(result));
    return result;
}

}  // namespace BrennickUtil
