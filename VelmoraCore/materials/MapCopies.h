#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/materials/Material.h"

namespace Velmora {

/// What the materials of one export share about the copies of their map files.
class MapCopies {
public:
    MapCopies(const std::vector<Material>& materials, std::vector<boost::filesystem::path> sourceFolders,
              const boost::filesystem::path& destination);
    ~MapCopies();

    /// The name of a copy that nothing competes with: that of the file, in UTF-8 like every reference to it.
    static boost::filesystem::path OwnName(const boost::filesystem::path& map);

    boost::filesystem::path NameOf(const boost::filesystem::path& map) const;

    /// Gives a file that no material lists, such as one that only a model's render data name, a name by the same rules
    /// as the others, which keep theirs. Answers the name.
    boost::filesystem::path Admit(const boost::filesystem::path& map);

    const std::vector<boost::filesystem::path>& SourceFolders() const { return sourceFolders; }

    /// True for the first caller only, who is to make that copy.
    bool Claim(const boost::filesystem::path& copy) { return claimed.insert(copy.string()).second; }

    /// Copies the map to `target` for the first caller, unless a file is there already. Throws
    /// `boost::filesystem::filesystem_error`.
    void Copy(const boost::filesystem::path& map, const boost::filesystem::path& target);

private:
    struct Register;

    std::unique_ptr<Register> names;  ///< Kept for the files admitted later.
    std::vector<boost::filesystem::path> sourceFolders;
    std::unordered_map<std::string, boost::filesystem::path> numberedNames;  ///< By the path of the map.
    std::unordered_set<std::string> claimed;
};

/// The materials to use throughout one export into `destination`. With them `toSU`, `toTheaXML` and `SaveMaps` agree on
/// a name of its own for the copy of each map file: of two files with one name the later becomes "wood_2.png", and so
/// does one whose name a file of the user's has taken. No copy replaces a file: one of the same bytes, such as the copy
/// that an earlier export made, is used as it is. Each file is copied once, and files of one name and the same bytes
/// share their copy. Materials that have been through here come
/// back as they are, so a nested export may call it again.
std::vector<Material> PlanMapCopies(std::vector<Material> materials, const Options& options,
                                    const std::vector<boost::filesystem::path>& sourceFolders,
                                    const boost::filesystem::path& destination);

}  // namespace Velmora
