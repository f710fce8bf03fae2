#pragma once

#include <cstdint>
#include <string>

#include <boost/filesystem/path.hpp>
#include <nlohmann/json_fwd.hpp>

namespace Velmora {

/// The application's options, which hold for every conversion.
struct Options {
    bool copyMaps = true;             ///< Copy the map files beside the output and refer to the copies.
    bool absolutePaths = true;        ///< Otherwise a file is referred to by `relativePathsPrefix` and its name.
    std::string relativePathsPrefix;  ///< A folder, as the renderer will see it.
    bool prefixMaterials = true;      ///< Put the output's name in front of each material's.

    /// A mesh with details too small for SketchUp is built enlarged by a power of ten, up to this one.
    int32_t maxMeshScaleCorrection = 100000;
    float meshScaleCorrectionMultiplier = 1;  ///< Applied to that factor after the limit.

    boost::filesystem::path ply2vrmeshPath;  ///< V-Ray's converter, which V-Ray proxies need.
    uint32_t megascansSocketPort = 24981;    ///< Only kept for the host.

    bool operator==(const Options&) const = default;

    nlohmann::json ToJson() const;

    /// Takes the members that it can read and logs the others. A number out of its field's range throws
    /// `InvalidValue` and leaves every option as it was.
    void FromJson(const nlohmann::json& json);
};

}  // namespace Velmora
