#include "apputil/CaseFolding.h"

#include <algorithm>
#include <locale>

#include <boost/locale/conversion.hpp>
#include <boost/locale/generator.hpp>

#include "apputil/StringUtil.h"

namespace BrennickUtil {
namespace {

/// Folding follows Unicode alone, so any UTF-8 locale serves, whatever the system has installed.
const std::locale& FoldingLocale() {
    static const std::locale locale = boost::locale::generator().generate("en_US.UTF-8");
    return locale;
}

bool IsAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string FoldCase(std::string_view text) {
    // Most names are ASCII, and rules test them by the thousand.
    if (IsAscii(text) || ToValidUtf8(text) != text) return ToLowerCase(text);
    return boost::locale::fold_case(text.data(), text.data() + text.size(), FoldingLocale());
}

}  // namespace BrennickUtil
