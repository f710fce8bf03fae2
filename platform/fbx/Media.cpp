#include "platform/fbx/Media.h"

#include <unordered_set>

#include <boost/filesystem/operations.hpp>

#include "apputil/AtomicFile.h"
#include "apputil/Files.h"

namespace fs = boost::filesystem;

namespace Fbx {
namespace {

bool Holds(const fs::path& file, std::string_view content) {
    return fs::is_regular_file(fs::symlink_status(file)) && fs::file_size(file) == content.size() &&
           BrennickUtil::ReadFile(file) == content;
}

class MediaWriter {
public:
    explicit MediaWriter(const fs::path& folder) : folder(folder) {}

    void Write(const Node& video) {
        const std::string content = video["Content"].Content();
        if (content.empty()) return;
        const std::string name = BrennickUtil::LastPathElement(MediaPath(video));
        if (name.empty()) throw std::runtime_error("an embedded file has no name");
        if (fs::is_symlink(folder)) throw std::runtime_error(folder.string() + " is a link");

        const bool isFirstOfItsName = names.insert(name).second;
        if (Holds(folder / name, content)) return;
        if (!isFirstOfItsName) throw std::runtime_error("different embedded files are named " + name);
        fs::create_directory(folder);
        BrennickUtil::WriteFileAtomically(folder / name, content);
    }

private:
    const fs::path& folder;
    std::unordered_set<std::string> names;
};

}  // namespace

std::string_view MediaPath(const Node& object) {
    for (const std::string_view key : {"RelativeFilename", "Filename", "FileName"}) {
        const std::string_view path = object[key].Text();
        if (!BrennickUtil::LastPathElement(path).empty()) return path;
    }
    return {};
}

fs::path MediaFolder(const fs::path& model) {
    return fs::path(model).replace_extension(".fbm");
}

void ExtractMedia(const Node& document, const fs::path& folder) {
    MediaWriter writer(folder);
    std::string firstFailure;
    for (const Node& object : document["Objects"].children) {
        try {
            if (object.name == "Video") writer.Write(object);
        } catch (const std::runtime_error& error) {
            if (firstFailure.empty()) firstFailure = error.what();
        }
    }
    if (!firstFailure.empty()) throw std::runtime_error(firstFailure);
}

}  // namespace Fbx
