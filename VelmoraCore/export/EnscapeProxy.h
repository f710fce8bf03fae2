#pragma once

#include <functional>

#include "VelmoraCore/export/ExportRequest.h"
#include "platform/sketchup/include/SketchUpAPI.h"

namespace Velmora {

inline constexpr char fullGeometryEnding[] = "_fullGeometry.skp";

/// Writes the full geometry as a .skp file.
using FullGeometryExport = std::function<CompanionFailure(const ExportRequest&)>;

/// Has "<stem>_fullGeometry.skp" written, and refers to it in the model unless that export fails.
CompanionFailure AddEnscapeProxy(SUModelRef model, const FullGeometryExport& exportFullGeometry,
                                 const ExportRequest& request);

}  // namespace Velmora
