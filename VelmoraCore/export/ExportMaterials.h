#pragma once

#include <set>
#include <span>

#include "VelmoraCore/export/ExportRequest.h"
#include "VelmoraCore/settings/Error.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// Warns of each map file that an export meets but cannot use, once however often it meets it, as the load warns of one
/// that is missing.
class MapWarnings {
public:
    explicit MapWarnings(ErrorQueue& errors) : errors(errors) {}

    /// Passes over a map that is missing, which the load has warned of already.
    void Unreadable(const boost::filesystem::path& map);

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

/// Warns of the maps of every slot that are no file or an empty one. Only the maps that SketchUp shows are decoded on
/// the way, and warned of when they are no image; the others go to the renderers as they are.
void WarnOfUnusableMaps(const ExportRequest& request);

}  // namespace Velmora
