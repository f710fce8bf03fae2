#pragma once

#include <string>
#include <string_view>

namespace BrennickUtil {

/// The text with the case of every letter folded away, for comparisons in which case does not matter: "ÉTAGÈRE"
/// and "étagère" fold alike, as do "Straße" and "STRASSE". Text that is not valid UTF-8 has only ASCII letters folded.
std::string FoldCase(std::string_view text);

}  // namespace BrennickUtil
