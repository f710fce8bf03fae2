#pragma once

#include <utility>

#include <assimp/scene.h>
#include <boost/filesystem/path.hpp>

#include "VelmoraCore/settings/Error.h"

namespace Velmora {

/// Makes ".vrmesh" files with V-Ray's converter `ply2vrmesh`, which the user supplies.
class VrmeshExporter {
public:
    explicit VrmeshExporter(ErrorQueue& errors) : errors(errors) {}
    VrmeshExporter(boost::filesystem::path toolPath, ErrorQueue& errors)
        : errors(errors), toolPath(std::move(toolPath)) {}

    /// The first converter in the folders where V-Ray installs it, or an empty path.
    boost::filesystem::path LocateExternalTool() const;

    /// Whether `path` is a regular file with one of the converter's names. Throws when its status cannot be read.
    bool CheckExternalToolPath(const boost::filesystem::path& path) const;

    /// Answers whether `target` was written. A failure leaves an existing file there as it was; one to write that file
    /// throws `boost::filesystem::filesystem_error`, which names it.
    bool ExportAssimp(const aiScene& scene, const boost::filesystem::path& target) const;

private:
    ErrorQueue& errors;
    boost::filesystem::path toolPath;
};

}  // namespace Velmora
