#include "VelmoraCore/util/ModelFolders.h"

#include <algorithm>

#include <boost/filesystem/operations.hpp>

#include "apputil/Files.h"

namespace fs = boost::filesystem;

namespace Velmora::Utils {
namespace {

/// As many as the system itself follows; a loop of links never gets to be read as a model.
constexpr int maxLinksFollowed = 40;

fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : ".";
}

}  // namespace

std::vector<fs::path> LinkChain(const fs::path& model) {
    std::vector<fs::path> chain{model};
    boost::system::error_code error;
    for (int i = 0; i < maxLinksFollowed && fs::is_symlink(chain.back(), error); ++i) {
        const fs::path target = fs::read_symlink(chain.back(), error);
        if (error || target.empty()) break;
        // Plain, so that a ".." after a linked folder goes where the system goes.
        chain.push_back(BrennickUtil::PlainPath(target.is_absolute() ? target : chain.back().parent_path() / target));
    }
    return chain;
}

std::vector<fs::path> ModelFolders(const std::vector<fs::path>& chain) {
    std::vector<fs::path> folders;
    for (const fs::path& file : chain) {
        const fs::path folder = FolderOf(file);
        const auto isSame = [&](const fs::path& known) {
            boost::system::error_code unknown;
            return known == folder || fs::equivalent(known, folder, unknown);
        };
        if (std::ranges::none_of(folders, isSame)) folders.push_back(folder);
    }
    return folders;
}

}  // namespace Velmora::Utils
