#include "VelmoraCore/materials/MapFinder.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/util/FilePaths.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;
using BrennickUtil::ToLowerCase;

namespace Velmora {

MapFinder::MapFinder(std::vector<fs::path> orderedFolders) : folders(std::move(orderedFolders)) {
    std::vector<Entry> roots;
    for (const fs::path& folder : folders) roots.push_back({roots.size(), folder});
    listings[""] = List(roots);
}

fs::path MapFinder::Find(const fs::path& map) {
    size_t rank = FirstRank(map.filename());
    if (!map.has_root_directory()) rank = std::min(rank, FirstRank(map));
    if (rank == folders.size()) return {};

    try {
        return Utils::ConsolidateFilePath(folders[rank], map);
    } catch (const fs::filesystem_error&) {
        // The path as written leads through a locked folder or a loop of links, so it was found by its name.
        return folders[rank] / map.filename();
    }
}

MapFinder::Listing MapFinder::List(const std::vector<Entry>& directories) {
    Listing listing;
    std::unordered_set<std::string> listed;
    for (const auto& [rank, directory] : directories) {
        // Many folders share a parent, which only the first of them needs to read.
        boost::system::error_code error;
        const fs::path real = fs::canonical(directory, error);
        if (error || !listed.insert(real.string()).second) continue;

        listing[".."].push_back({rank, real.parent_path()});
        for (fs::directory_iterator entry(real, error), end; !error && entry != end; entry.increment(error)) {
            listing[ToLowerCase(entry->path().filename().string())].push_back({rank, entry->path()});
        }
    }
    return listing;
}

/// What `relative` may name under the folders. Letter case is left to the file system, which may or may not mind it.
const std::vector<MapFinder::Entry>& MapFinder::Candidates(const fs::path& relative) {
    static const std::vector<Entry> none;
    const std::vector<Entry>* entries = &none;
    std::string walked;
    for (const fs::path& element : relative) {
        if (element == ".") continue;

        const auto [listing, isNew] = listings.try_emplace(walked);
        if (isNew) listing->second = List(*entries);

        const auto found = listing->second.find(ToLowerCase(element.string()));
        if (found == listing->second.end()) return none;
        entries = &found->second;
        walked += found->first + '/';
    }
    return *entries;
}

/// The number of folders when none holds the file.
size_t MapFinder::FirstRank(const fs::path& relative) {
    for (const Entry& candidate : Candidates(relative)) {
        boost::system::error_code ignored;
        if (fs::exists(folders[candidate.rank] / relative, ignored)) return candidate.rank;
    }
    return folders.size();
}

}  // namespace Velmora
