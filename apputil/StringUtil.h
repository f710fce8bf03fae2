#pragma once

#include <string>
#include <string_view>

// Byte-wise text helpers. None of them consults a locale: only ASCII letters have a case.
namespace BrennickUtil {

std::string TrimWhitespaces(std::string_view s);

/// Removes every space; tabs and line breaks stay.
std::string ClearWhitespaces(std::string_view s);

std::string ToLowerCase(std::string_view s);
std::string ToUpperCase(std::string_view s);

/// Upper-cases the first byte and leaves the rest as it is.
std::string ToCapitalized(std::string_view s);

bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool Contains(std::string_view s, std::string_view part);

/// Replaces from left to right and never searches inserted text. An empty `from` changes nothing.
std::string Replace(std::string_view s, std::string_view from, std::string_view to);

/// `s` itself when it is valid UTF-8, otherwise `s` read as Latin-1, in which any bytes are a text.
std::string ToValidUtf8(std::string_view s);

}  // namespace BrennickUtil
