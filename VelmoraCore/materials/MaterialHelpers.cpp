/*
 * Prepares materials that have just been read: strips characters from their names, guesses a type
 * or refractiveness from words in them, and points their map paths at real files. The path repair
 * gathers pointers to all map paths, builds one ordered list of folders, and lets a single
 * MapFinder resolve each path against it, changing the materials in place. A separate pass lets a
 * scratch SketchUp model generate the material names.
 */
#include "VelmoraCore/materials/MaterialHelpers.h"

#include <algorithm>
#include <set>
#include <span>

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/util/FilePaths.h"
#include "VelmoraCore/util/MapFinder.h"
#include "apputil/Logger.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

namespace Velmora::MaterialHelpers {
namespace {

constexpr std::string_view forbiddenInNames = "/\"'\\,:\n\t\f\r@*<>";

constexpr std::string_view metalNameMatches[] = {"aluminium", "aluminum", "bronze", "copper",   "chrome",
                                                 "chromium",  "gold",     "iron",   "lead",     "metal",
                                                 "nickel",    "silver",   "steel",  "titanium", "zinc"};
constexpr std::string_view translucentNameMatches[] = {"foliage", "grass", "leaf", "leave", "paper", "sheet"};
constexpr std::string_view emissiveNameMatches[] = {"emissive", "light"};
constexpr std::string_view refractiveNameMatches[] = {"glass", "liquid", "water"};

constexpr int mapSearchDepth = 3;

// Only the name is lowered, so the word lists must be written in lower case. A word counts inside
// a longer one too: "lead" is found in "Leaded".
bool Mentions(std::string_view name, std::span<const std::string_view> words) {
    const std::string lowered = BrennickUtil::ToLowerCase(name);
    return std::ranges::any_of(words, [&](std::string_view word) { return BrennickUtil::Contains(lowered, word); });
}

/// The model's folders first, the nearest first, then the others in path order.
std::vector<fs::path> CandidateFolders(const std::vector<fs::path*>& maps, const std::vector<fs::path>& sourceFolders) {
    // The set drops folders that several maps or source folders lead to, and gives the path order.
    std::set<fs::path> others;
    for (const fs::path& sourceFolder : sourceFolders) {
        others.merge(Utils::ListDirectories(sourceFolder, mapSearchDepth));
        for (const fs::path* map : maps) {
            if (!map->has_extension()) continue;
            for (const fs::path& parent : Utils::PathSpellings(map->parent_path())) {
                // With the source folders "A" and "B", the map "tex/wood.png" adds "A/tex" and
                // "B/tex"; a rooted map adds its own folder as it stands.
                others.insert(map->has_root_directory() ? parent : sourceFolder / parent);
            }
        }
    }
    // A source folder can also turn up here, for instance as the parent of a rooted map. It
    // already has its place at the head of the list, so it must not appear again further down.
    for (const fs::path& sourceFolder : sourceFolders) others.erase(sourceFolder);

    // MapFinder ranks folders by their position in this list, so the order decides which of two
    // files with the same name is taken.
    std::vector<fs::path> folders = sourceFolders;
    folders.insert(folders.end(), others.begin(), others.end());
    return folders;
}

bool Exists(const fs::path& path) {
    boost::system::error_code ignored;
    return fs::exists(path, ignored);
}

/// Points `map` at its file, if there is one. A relative path is relative to the model's folder and those near it:
/// one in the working folder is there by chance, and changes with it.
bool Locate(fs::path& map, MapFinder& finder) {
    for (const fs::path& spelling : Utils::PathSpellings(map)) {
        // A rooted path whose file is gone goes to the finder as well, which also looks for the
        // bare file name in the listed folders.
        const fs::path found = spelling.has_root_directory() && Exists(spelling) ? spelling : finder.Find(spelling);
        if (found.empty()) continue;
        map = found;
        return true;
    }
    return false;
}

}  // namespace

// Nothing takes the place of a removed character: "Wood: oak/dark" becomes "Wood oakdark", and a
// name made of such characters alone becomes empty.
void CleanUpName(std::string& name) {
    const std::string before = name;
    if (std::erase_if(name, [](char c) { return forbiddenInNames.find(c) != std::string_view::npos; }) > 0) {
        Logger::Get()->info("Renamed material {} to {}", before, name);
    }
}

// The order of the tests settles names that match several lists: "Steel Sheet" is Metal, although
// "sheet" is a translucent word.
MaterialType InferTypeFromName(std::string_view name) {
    if (Mentions(name, metalNameMatches)) return MaterialType::Metal;
    if (Mentions(name, translucentNameMatches)) return MaterialType::Translucent;
    if (Mentions(name, emissiveNameMatches)) return MaterialType::Emissive;
    return MaterialType::Generic;
}

// Independent of the inferred type: "Water light" is Emissive and refractive at once.
bool InferRefractivenessFromName(std::string_view name) {
    return Mentions(name, refractiveNameMatches);
}

fs::path FindVrmatFile(const std::string& name, const std::vector<fs::path>& folders) {
    const std::string file = name + ".vrmat";
    for (const fs::path& folder : folders) {
        for (const fs::path& candidate : {folder / file, folder / name / file}) {
            if (fs::is_regular_file(candidate)) return candidate;
        }
    }
    return {};
}

// The answer points at paths inside `materials`, so it can be used only while those materials and
// their map entries stay in place.
std::vector<const fs::path*> ConsolidateMaterialsMapPaths(std::vector<Material>& materials,
                                                          const std::vector<fs::path>& sourceFolders, ErrorQueue& queue,
                                                          bool reportMissing) {
    std::vector<fs::path*> maps;
    for (Material& material : materials) {
        for (auto& [slot, map] : material.maps) {
            Utils::ConvertDirectorySeparators(map);
            maps.push_back(&map);
        }
    }
    // The model may lie in a home folder, which is not worth reading for nothing.
    const auto isFound = [](const fs::path* map) { return map->has_root_directory() && Exists(*map); };
    // Also true when there are no maps at all, since all_of holds for an empty list. One path that
    // is relative or leads nowhere is enough to start the search for all of them.
    if (std::ranges::all_of(maps, isFound)) return {};

    MapFinder finder(CandidateFolders(maps, sourceFolders));
    std::vector<const fs::path*> missing;
    for (fs::path* map : maps) {
        if (Locate(*map, finder)) continue;
        *map = Utils::PathToUtf8(*map);
        Logger::Get()->error("Cannot find {}", *map);
        if (reportMissing) queue.PushWarning({ErrorCode::MapFileNotFound, map->string()});
        // This has to follow the log line and the warning, which show the path without the folder
        // put in front.
        if (!map->has_root_directory()) *map = sourceFolders.front() / *map;
        missing.push_back(map);
    }
    return missing;
}

}  // namespace Velmora::MaterialHelpers

namespace Velmora::Utils {

// The generated name overwrites the one in the material, so a lookup by the earlier name may no
// longer match afterwards.
void RemoveDuplicateMaterialNames(std::vector<Material>& materials) {
    // Only SketchUp knows which names it takes for equal, so a scratch model keeps the register.
    SkpUtil::OwnedModel scratch;
    SUModelCreate(scratch.Out());
    for (Material& material : materials) {
        SkpUtil::OwnedString name;
        SUStringCreate(name.Out());
        SUModelGenerateUniqueMaterialName(scratch, material.name.c_str(), name.Out());
        material.name = SkpUtil::SUStringToStr(name);

        SkpUtil::OwnedMaterial placeholder;
        SUMaterialCreate(placeholder.Out());
        SUMaterialSetName(placeholder, material.name.c_str());
        SUModelAddMaterials(scratch, 1, placeholder.Out());
    }
}

}  // namespace Velmora::Utils
