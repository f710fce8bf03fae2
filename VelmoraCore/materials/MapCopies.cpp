#include "VelmoraCore/materials/MapCopies.h"

#include <algorithm>
#include <list>
#include <set>
#include <utility>

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include "VelmoraCore/util/FilePaths.h"
#include "apputil/AtomicFile.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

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

/// Hands out the file names of one folder. The sources must outlive it.
class NameRegister {
public:
    explicit NameRegister(fs::path folder) : folder(std::move(folder)) {}

    /// Keeps the name from every other map, and from all of them when two ask for it.
    void Reserve(const fs::path& name, const Source& source) {
        const auto [owner, isFree] = owners.try_emplace(Key(name), &source);
        if (!isFree && !Alike(owner->second, source)) owner->second = nullptr;
    }

    /// Whether the copy of `source` may have the name. A file there must be the map itself or hold the same bytes, as
    /// the copy that an earlier export made does; any other, a link among them, is the user's. Otherwise the name must
    /// be free, or promised to a map of the same bytes, which makes one copy for both.
    bool Take(const fs::path& name, const Source& source) {
        const fs::path resident = folder / name;
        if (boost::system::error_code ignored; fs::exists(fs::symlink_status(resident, ignored))) {
            if (Identity(resident) == source.identity) {
                owners.try_emplace(Key(name), &source);
                return true;
            }
            if (!SameBytes(resident, source.path)) return false;
        }
        const auto [owner, isFree] = owners.try_emplace(Key(name), &source);
        return isFree || Alike(owner->second, source);
    }

    fs::path TakeNumbered(const fs::path& name, const Source& source) {
        fs::path& numbered = numberedNames[source.identity];
        if (!numbered.empty()) return numbered;

        // From the first number each time, since a namesake of the same bytes may have one already.
        int number = 1;
        do {
            numbered = fmt::format("{}_{}{}", name.stem().string(), ++number, name.extension().string());
        } while (!Take(numbered, source));
        return numbered;
    }

private:
    /// Letter case does not tell names apart where the model is bound for.
    static std::string Key(const fs::path& name) { return BrennickUtil::ToLowerCase(name.string()); }

    static bool Alike(const Source* owner, const Source& source) {
        return owner && (owner->identity == source.identity || SameBytes(owner->path, source.path));
    }

    fs::path folder;
    std::unordered_map<std::string, const Source*> owners;    ///< By lower-case name; null for none.
    std::unordered_map<std::string, fs::path> numberedNames;  ///< By identity.
};

std::vector<Source> ListSources(const std::vector<Material>& materials, const std::vector<fs::path>& sourceFolders) {
    std::vector<Source> sources;
    std::set<std::pair<std::string, bool>> seen;
    for (const Material& material : materials) {
        for (size_t i = 0; const fs::path& map : material.ListMapFiles(sourceFolders)) {
            const bool isVrmatBitmap = i++ >= material.maps.size();
            if (!seen.emplace(map.string(), isVrmatBitmap).second) continue;
            Source source{map, Identity(map), isVrmatBitmap};
            if (!source.identity.empty()) sources.push_back(std::move(source));
        }
    }
    return sources;
}

}  // namespace

struct MapCopies::Register {
    explicit Register(const fs::path& destination) : folder(destination) {}

    std::list<Source> sources;  ///< A list, since the folder's register points at them.
    NameRegister folder;
};

MapCopies::MapCopies(const std::vector<Material>& materials, std::vector<fs::path> modelFolders,
                     const fs::path& destination)
    : names(std::make_unique<Register>(destination)), sourceFolders(std::move(modelFolders)) {
    std::vector<Source> listed = ListSources(materials, sourceFolders);
    std::list<Source>& sources = names->sources;
    sources.assign(std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()));
    NameRegister& folder = names->folder;

    // The bitmaps of ".vrmat" files are looked for in the model's folders first, where the copy of a namesake would
    // pass for them from then on.
    const auto isDestination = [&](const fs::path& sourceFolder) {
        boost::system::error_code ignored;
        return fs::equivalent(sourceFolder, fs::absolute(destination), ignored);
    };
    if (std::ranges::any_of(sourceFolders, isDestination)) {
        for (const Source& source : sources) {
            if (source.isVrmatBitmap) folder.Reserve(OwnName(source.path), source);
        }
    }

    // Own names first, so that a numbered one never takes what a later file is really called.
    std::vector<const Source*> displaced;
    for (const Source& source : sources) {
        if (!folder.Take(OwnName(source.path), source)) displaced.push_back(&source);
    }
    for (const Source* source : displaced) {
        numberedNames[source->path.string()] = folder.TakeNumbered(OwnName(source->path), *source);
    }
}

MapCopies::~MapCopies() = default;

fs::path MapCopies::Admit(const fs::path& map) {
    const auto isListed = [&](const Source& source) { return source.path == map; };
    if (std::ranges::none_of(names->sources, isListed)) {
        const Source& source = names->sources.emplace_back(Source{map, Identity(map), false});
        if (!names->folder.Take(OwnName(map), source)) {
            numberedNames[map.string()] = names->folder.TakeNumbered(OwnName(map), source);
        }
    }
    return NameOf(map);
}

void MapCopies::Copy(const fs::path& map, const fs::path& target) {
    if (!Claim(target)) return;
    // The plan gives out a taken name only where the file holds the same bytes, the map itself among them, and that
    // file stays as it is.
    if (boost::system::error_code ignored; fs::exists(fs::symlink_status(target, ignored))) return;
    Logger::Get()->info("Copying map {0} to {1}", map, target);
    BrennickUtil::WriteFileAtomically(target, BrennickUtil::ReadFile(map));
}

fs::path MapCopies::OwnName(const fs::path& map) {
    return Utils::PathToUtf8(map.filename());
}

fs::path MapCopies::NameOf(const fs::path& map) const {
    const auto numbered = numberedNames.find(map.string());
    return numbered != numberedNames.end() ? numbered->second : OwnName(map);
}

std::vector<Material> PlanMapCopies(std::vector<Material> materials, const Options& options,
                                    const std::vector<fs::path>& sourceFolders, const fs::path& destination) {
    const auto isPlanned = [](const Material& material) { return material.mapCopies != nullptr; };
    if (!options.copyMaps || std::ranges::all_of(materials, isPlanned)) return materials;

    const auto copies = std::make_shared<MapCopies>(materials, sourceFolders, destination);
    for (Material& material : materials) material.mapCopies = copies;
    return materials;
}

}  // namespace Velmora
