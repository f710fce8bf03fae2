#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace Velmora {

/// Finds files among many folders. It reads each folder once, where asking every folder for every file would take
/// minutes for a model with thousands of each. A folder that cannot be read holds nothing.
///
/// Models made on systems that ignore letter case name their files in any case, so a name is matched as such a system
/// would, in ASCII: in each folder the spelling as written first, else the same letters in another case, the first
/// in byte order of several. That holds for the folders on a relative path as well as for the file.
class MapFinder {
public:
    /// Tried in this order.
    explicit MapFinder(std::vector<boost::filesystem::path> folders);

    /// The file in the first folder that holds `map`, by its relative path or else by its name. Empty when none does.
    boost::filesystem::path Find(const boost::filesystem::path& map);

private:
    /// Something at or below `folders[rank]`.
    struct Entry {
        size_t rank;
        boost::filesystem::path path;
    };

    /// The entries of several directories by lower-case name, each list in the order of rank.
    using Listing = std::unordered_map<std::string, std::vector<Entry>>;

    static Listing List(const std::vector<Entry>& directories);
    static boost::filesystem::path FirstInByteOrder(const std::vector<Entry>& entries, size_t rank);
    const std::vector<Entry>& Candidates(const boost::filesystem::path& relative);

    std::vector<boost::filesystem::path> folders;
    std::unordered_map<std::string, Listing> listings;  ///< By the relative path that was listed under every folder.
};

}  // namespace Velmora
