#pragma once

#include <assimp/scene.h>

#include "VelmoraCore/export/EnscapeProxy.h"
#include "VelmoraCore/export/ExportRequest.h"
#include "VelmoraCore/settings/Error.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

/// What the proxies and their placeholder are made from. Either input gives a scene, and a .skp file a model too.
struct ProxySource {
    const aiScene* scene = nullptr;  ///< Without it the Thea and V-Ray proxies fail.
    SUModelRef model;                ///< When valid, the placeholder comes from here and not from the scene.
    bool materialsWritten = true;    ///< False when the output keeps the materials that it came with.
    FullGeometryExport exportFullGeometry;
};

/// Whether the placeholder is a box or a billboard, which are built anew from the model's size alone.
bool PlaceholderIsOutline(const Modifiers& modifiers);

/// Makes the requested proxies, queueing an error for each that fails, and their placeholder. Gives the collection
/// that holds the placeholder, into which it has moved whatever `root` held.
SUEntitiesRef AddProxies(SUModelRef model, SUEntitiesRef root, const ProxySource& source, const ExportRequest& request,
                         ErrorQueue& errors);

}  // namespace Velmora
