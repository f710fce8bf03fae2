#include "VelmoraCore/materials/MapCopies.h"

#include <algorithm>
#include <set>
#include <utility>

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include "VelmoraCore/util/FilePaths.h"
#include "apputil/Files.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;

namespace Velmora {
namespace {

/// The path of a regular file without links or detours, which tells files apart. Empty for anything else.
std::string Identity(const fs::path& path) {
    boost::system::error_code ignored;
    return fs::is_regular_file(path, ignored) ? fs::canonical(path, ignored).string() : std::string();
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    try {
        return fs::file_size(a) == fs::file_size(b) && BrennickUtil::ReadFile(a) == BrennickUtil::ReadFile(b);
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

struct Source {
    fs::path path;
    std::string identity;
    bool isVrmatBitmap;
};

/// Hands out the file names of one folder.
class NameRegister {
public:
    NameRegister(const std::vector<Source>& sources, fs::path folder) : folder(std::move(folder)) {
        for (const Source& source : sources) identities.insert(source.identity);
    }

    /// Keeps the name from every other map, and from all of them when two ask for it.
    void Reserve(const fs::path& name, const Source& source) {
        if (std::string& owner = OwnerOf(name, source); owner != source.identity) owner.clear();
    }

    /// Fails when the name is promised to another map, or another file lies there: a map, or one of the user's that
    /// does not hold the same bytes. One that does is the copy that an earlier export made, or as good as it.
    bool Take(const fs::path& name, const Source& source) {
        const std::string resident = Identity(folder / name);
        const bool owned = OwnerOf(name, source) == source.identity;
        if (resident == source.identity) return true;
        return owned && !identities.contains(resident) && !HoldsOtherFile(name, source);
    }

    fs::path TakeNumbered(const fs::path& name, const Source& source) {
        fs::path& numbered = numberedNames[source.identity];
        if (!numbered.empty()) return numbered;

        int& number = lastNumbers.try_emplace(name.string(), 1).first->second;
        do {
            numbered = fmt::format("{}_{}{}", name.stem().string(), ++number, name.extension().string());
        } while (!Take(numbered, source));
        return numbered;
    }

private:
    /// A free name goes to `source`. Letter case does not tell names apart where the model is bound for.
    std::string& OwnerOf(const fs::path& name, const Source& source) {
        return owners.try_emplace(BrennickUtil::ToLowerCase(name.string()), source.identity).first->second;
    }

    bool HoldsOtherFile(const fs::path& name, const Source& source) const {
        boost::system::error_code ignored;
        // A link is the user's too, even one that leads nowhere.
        return fs::exists(fs::symlink_status(folder / name, ignored)) && !SameBytes(folder / name, source.path);
    }

    fs::path folder;
    std::unordered_set<std::string> identities;
    std::unordered_map<std::string, std::string> owners;      ///< Identities by lower-case name.
    std::unordered_map<std::string, fs::path> numberedNames;  ///< By identity.
    std::unordered_map<std::string, int> lastNumbers;         ///< By name.
};

std::vector<Source> ListSources(const std::vector<Material>& materials, const fs::path& sourceFolder) {
    std::vector<Source> sources;
    std::set<std::pair<std::string, bool>> seen;
    for (const Material& material : materials) {
        for (size_t i = 0; const fs::path& map : material.ListMapFiles(sourceFolder)) {
            const bool isVrmatBitmap = i++ >= material.maps.size();
            if (!seen.emplace(map.string(), isVrmatBitmap).second) continue;
            Source source{map, Identity(map), isVrmatBitmap};
            if (!source.identity.empty()) sources.push_back(std::move(source));
        }
    }
    return sources;
}

}  // namespace

MapCopies::MapCopies(const std::vector<Material>& materials, fs::path modelFolder, const fs::path& destination)
    : sourceFolder(std::move(modelFolder)) {
    const std::vector<Source> sources = ListSources(materials, sourceFolder);
    NameRegister folder(sources, destination);

    // The bitmaps of ".vrmat" files are looked for in the model's folder first, where the copy of a namesake would pass
    // for them from then on.
    if (boost::system::error_code ignored; fs::equivalent(sourceFolder, fs::absolute(destination), ignored)) {
        for (const Source& source : sources) {
            if (source.isVrmatBitmap) folder.Reserve(OwnName(source.path), source);
        }
    }

    // Own names first, so that a numbered one never takes what a later file is really called.
    std::vector<Source> displaced;
    for (const Source& source : sources) {
        if (!folder.Take(OwnName(source.path), source)) displaced.push_back(source);
    }
    for (const Source& source : displaced) {
        numberedNames[source.path.string()] = folder.TakeNumbered(OwnName(source.path), source);
    }
}

fs::path MapCopies::OwnName(const fs::path& map) {
    return Utils::PathToUtf8(map.filename());
}

fs::path MapCopies::NameOf(const fs::path& map) const {
    const auto numbered = numberedNames.find(map.string());
    return numbered != numberedNames.end() ? numbered->second : OwnName(map);
}

std::vector<Material> PlanMapCopies(std::vector<Material> materials, const Options& options,
                                    const fs::path& sourceFolder, const fs::path& destination) {
    const auto isPlanned = [](const Material& material) { return material.mapCopies != nullptr; };
    if (!options.copyMaps || std::ranges::all_of(materials, isPlanned)) return materials;

    const auto copies = std::make_shared<MapCopies>(materials, sourceFolder, destination);
    for (Material& material : materials) material.mapCopies = copies;
    return materials;
}

}  // namespace Velmora
