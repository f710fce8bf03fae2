#pragma once

#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "VelmoraCore/export/ExportRequest.h"
#include "VelmoraCore/settings/Error.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// Warns of each map file that an export meets but cannot use, once however often it meets it.
class MapWarnings {
public:
    explicit MapWarnings(ErrorQueue& errors) : errors(errors) {}

    void Unusable(const boost::filesystem::path& map, std::string_view reason);

private:
    ErrorQueue& errors;
    std::set<boost::filesystem::path> warned;
};

/// Whether the placeholder is the model's own geometry, in full or simplified.
bool PlaceholderIsGeometry(const Modifiers& modifiers);

/// Enscape and Thea proxies carry their materials themselves, so a mere stand-in for those needs none.
bool shouldAddMaterialsToModel(const Modifiers& modifiers);

/// Writes the request's first materials into `targets`, of which there may be fewer but not more. Only the base
/// materials that translucent ones need are added to the model; the answer is false when one of those fails.
bool ConvertMaterials(SUModelRef model, std::span<const SUMaterialRef> targets, const ExportRequest& request);

/// Copies the map files beside the output if the options ask for it. A failed copy throws.
void copyMaps(const ExportRequest& request);

/// The materials without the maps that are missing, no file, an empty one or one that cannot be read, so that nothing
/// of the export refers to a file that it neither found nor wrote. Each is warned of, as is each such bitmap of a
/// ".vrmat" file, which is not copied. Only the maps that SketchUp shows are decoded later, and warned of when they are
/// no image; the others go to the renderers as they are.
std::vector<Material> WithoutUnusableMaps(std::vector<Material> materials,
                                          const std::vector<boost::filesystem::path>& sourceFolders,
                                          MapWarnings& warnings);

}  // namespace Velmora
