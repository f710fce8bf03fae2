#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <assimp/types.h>
#include <boost/filesystem/path.hpp>

#include "VelmoraCore/settings/Enums.h"
#include "VelmoraCore/settings/Options.h"
#include "VelmoraCore/util/Guid.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace Velmora {

class MapCopies;

enum class MapType : int {
    bump,
    diffuse,
    displacement,
    emissiveColor,
    emissiveIntensity,
    opacity,
    reflection,
    reflectionGlossiness,
    refraction,
    refractionGlossiness,
    translucency,
};

/// One surface material, as a plain value. A copy keeps the GUID, so to the host it is the same material.
struct Material {
    /// The glossiness of a material that states none.
    static constexpr float noGlossiness = -1;

    xg::Guid guid = xg::newGuid();
    std::string name = "Unnamed material";
    MaterialType type = MaterialType::Generic;
    bool megascans = false;  ///< Gives the displacement the fixed settings that such scans are made for.
    std::map<MapType, boost::filesystem::path> maps;
    bool bumpNormal = false;  ///< The bump map holds normals, not heights.
    aiColor3D diffuseColor{0.5f, 0.5f, 0.5f};
    aiColor3D emissiveColor{1, 1, 1};
    float emissiveIntensity = 1;
    float opacity = 1;
    float reflection = 0;
    float reflectionGlossiness = noGlossiness;
    float refraction = 0;
    float refractionGlossiness = noGlossiness;
    float translucency = 1;
    boost::filesystem::path vrmatPath;  ///< Empty when the material has no ".vrmat" file.

    /// Set by `PlanMapCopies` on the materials of one export. Without it every copy keeps the name of its file.
    std::shared_ptr<MapCopies> mapCopies;

    /// True for a slot with an entry, even one whose path is empty.
    bool HasMap(MapType slot) const { return maps.contains(slot); }

    /// Throws `std::out_of_range` for an absent slot.
    const boost::filesystem::path& GetMapPath(MapType slot) const { return maps.at(slot); }

    /// How a file written into `folder` refers to the map, in UTF-8: by its copy there when `copyMaps` is set, else by
    /// its own path. Throws `std::out_of_range` for an absent slot.
    std::string GetMapFilename(MapType slot, const Options& options, const boost::filesystem::path& folder) const;

    /// The file name that `SaveMaps` gives the copy of one of this material's map files.
    boost::filesystem::path GetCopyName(const boost::filesystem::path& map) const;

    /// The maps in the order of their slots, then the bitmaps of the ".vrmat" file, looked for in the model's folders
    /// first. They need not exist.
    std::vector<boost::filesystem::path> ListMapFiles(const std::vector<boost::filesystem::path>& sourceFolders) const;

    /// Copies those files into `destination`, which is created when missing, under the names that the plan of
    /// `PlanMapCopies` gives them, or that a plan of this material alone would.
    /// A map that cannot be used is only logged; a failed copy throws `boost::filesystem::filesystem_error`.
    void SaveMaps(const std::vector<boost::filesystem::path>& sourceFolders,
                  const boost::filesystem::path& destination) const;

    /// Gives `material` the name `suName`, this material's look and opacity, and the data of the chosen render engines.
    /// A map that SketchUp would show but cannot read is passed over, so the look may come down to the colour; the
    /// answer lists those maps. `folder` is that of the output file. SketchUp failures are logged and passed over.
    std::vector<boost::filesystem::path> toSU(SUMaterialRef material, const std::string& suName,
                                              const boost::filesystem::path& folder, bool vray, bool thea, bool enscape,
                                              const Options& options) const;

    /// Fills the empty `doc` with the Thea description. It stays empty when the "Material" template is missing.
    void toTheaXML(tinyxml2::XMLDocument& doc, const boost::filesystem::path& folder, const Options& options) const;
};

/// A material that states no glossiness is as glossy as it is reflective, or refractive.
inline float GlossinessOr(float glossiness, float amount) {
    return glossiness == Material::noGlossiness ? amount : glossiness;
}

}  // namespace Velmora
