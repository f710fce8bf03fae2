#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace skp {

/// The names taken within one model by one kind of thing.
class NameRegister {
public:
    /// `separator` goes between a name and its number.
    explicit NameRegister(std::string_view separator) : separator(separator) {}

    /// `wanted` when it is free, otherwise with a number behind it.
    std::string Suggest(const std::string& wanted) { return IsTaken(wanted) ? Numbered(wanted) : wanted; }

    /// A free name that has a number even if `stem` needs none.
    std::string Numbered(const std::string& stem);

    /// Takes the name that `Suggest` gives.
    std::string Take(const std::string& wanted) { return *taken.insert(Suggest(wanted)).first; }

    void Free(const std::string& name) { taken.erase(name); }
    bool IsTaken(const std::string& name) const { return taken.contains(name); }

private:
    std::string separator;
    std::unordered_set<std::string> taken;

    /// Where the last search for each name ended, so that thousands of namesakes do not each start from 1.
    std::unordered_map<std::string, size_t> lastNumbers;
};

}  // namespace skp
