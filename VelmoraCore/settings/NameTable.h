#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "apputil/StringUtil.h"

namespace Velmora {

struct CompareIgnoreCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return BrennickUtil::ToLowerCase(a) < BrennickUtil::ToLowerCase(b);
    }
};

/// The names under which an enumeration crosses into text. A value may have several.
template <typename Enum>
using NameTable = std::map<std::string, Enum, CompareIgnoreCase>;

/// Ignores case and spaces. Throws `std::domain_error` for a name that the table lacks.
template <typename Enum>
Enum NameToEnum(const std::string& name, const NameTable<Enum>& table) {
    const auto entry = table.find(BrennickUtil::ClearWhitespaces(name));
    if (entry == table.end()) throw std::domain_error("Cannot convert \"" + name + "\" to enum");
    return entry->second;
}

/// The alphabetically first name of the value. Throws `std::domain_error` with `failure` when it has none.
template <typename Enum>
std::string EnumToName(Enum value, const NameTable<Enum>& table, const char* failure = "cannot find name for enum") {
    for (const auto& [name, candidate] : table) {
        if (candidate == value) return name;
    }
    throw std::domain_error(failure);
}

}  // namespace Velmora
