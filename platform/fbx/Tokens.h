#pragma once

#include <string_view>

namespace Fbx {

/// A piece of an ASCII document.
struct Token {
    enum class Kind { End, Key, Word, Text, Open, Close };

    Kind kind;
    std::string_view text;  ///< Without the colon of a key and the quotes of a text.
};

/// Cuts the next token off `rest`. Commas count as white space, since writers leave them out and double them freely.
/// Throws `FormatError` for a text that is never closed.
Token TakeToken(std::string_view& rest);

/// Cuts off a run of plain numbers, far faster than token by token.
void SkipNumbers(std::string_view& rest);

}  // namespace Fbx
