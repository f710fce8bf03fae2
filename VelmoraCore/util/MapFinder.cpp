#include "VelmoraCore/util/MapFinder.h"

#include <set>
#include <unordered_set>
#include <utility>

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/operations.hpp>

#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;
using BrennickUtil::ToLowerCase;

namespace Velmora {
namespace {

bool Exists(const fs::path& path) {
    boost::system::error_code ignored;
    return fs::exists(path, ignored);
}

}  // namespace

MapFinder::MapFinder(std::vector<fs::path> orderedFolders) : folders(std::move(orderedFolders)) {
    std::vector<Entry> roots;
    for (const fs::path& folder : folders) roots.push_back({roots.size(), folder});
    listings[""] = List(roots);
}

fs::path MapFinder::Find(const fs::path& map) {
    std::vector<fs::path> forms;
    if (!map.has_root_directory()) forms.push_back(map);
    if (forms.empty() || map.filename() != map) forms.push_back(map.filename());

    std::vector<const std::vector<Entry>*> candidates;
    std::set<size_t> ranks;
    for (const fs::path& form : forms) {
        candidates.push_back(&Candidates(form));
        for (const Entry& candidate : *candidates.back()) ranks.insert(candidate.rank);
    }

    for (const size_t rank : ranks) {
        for (size_t i = 0; i < forms.size(); ++i) {
            if (const fs::path exact = folders[rank] / forms[i]; Exists(exact)) return exact;
            if (const fs::path other = FirstInByteOrder(*candidates[i], rank); !other.empty()) return other;
        }
    }
    return {};
}

MapFinder::Listing MapFinder::List(const std::vector<Entry>& directories) {
    Listing listing;
    std::unordered_set<std::string> listed;
    for (const auto& [rank, directory] : directories) {
        // Many folders share a parent, which only the first of them needs to read.
        boost::system::error_code error;
        const fs::path real = fs::canonical(directory, error);
        if (error || !listed.insert(real.string()).second) continue;

        // A file keeps the path by which it was reached, as one found by its spelling does.
        listing[".."].push_back({rank, directory / ".."});
        for (fs::directory_iterator entry(real, error), end; !error && entry != end; entry.increment(error)) {
            const fs::path name = entry->path().filename();
            listing[ToLowerCase(name.string())].push_back({rank, directory / name});
        }
    }
    return listing;
}

/// The first of those in the folder of `rank` that exist, by byte order; empty when none does.
fs::path MapFinder::FirstInByteOrder(const std::vector<Entry>& entries, size_t rank) {
    fs::path first;
    for (const Entry& entry : entries) {
        if (entry.rank == rank && Exists(entry.path) && (first.empty() || entry.path < first)) first = entry.path;
    }
    return first;
}

/// What `relative` may name under the folders, in any letter case.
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

}  // namespace Velmora
