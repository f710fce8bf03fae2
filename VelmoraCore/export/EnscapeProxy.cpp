/*
 * Has the full geometry exported to a second .skp file beside the output, then notes the path of
 * that file in the model's "Enscape.Proxy" dictionary. The export itself is done by the function
 * passed in, which gets an altered copy of the caller's request.
 */
#include "VelmoraCore/export/EnscapeProxy.h"

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Dictionaries.h"
#include "VelmoraCore/util/FilePaths.h"
#include "apputil/Logger.h"

using BrennickUtil::Logger;

namespace Velmora {
namespace {

// Works on a copy, so the caller's modifiers and path stay as they are. The copy still refers to
// the same materials, options and map warnings. For "house.skp" the new name is
// "house_fullGeometry.skp".
ExportRequest FullGeometryRequest(ExportRequest request) {
    request.outputPath = CompanionOf(request.outputPath, fullGeometryEnding);
    Modifiers& modifiers = request.modifiers;
    modifiers.scale = 1.0f;
    modifiers.sourceUnit = Unit::Inch;
    modifiers.smoothCoplanar = true;
    // Left on, these would ask for a proxy again in the file that is to hold the full geometry.
    modifiers.proxyEnscape = modifiers.proxyThea = modifiers.proxyVray = false;
    return request;
}

void AddEnscapeProxyAttributes(SUModelRef model, const boost::filesystem::path& file, const Options& options) {
    SUAttributeDictionaryRef proxy;
    if (SkpUtil::Check(SUModelGetAttributeDictionary(model, "Enscape.Proxy", &proxy),
                       "cannot create model Enscape.Proxy dictionary")) {
        SkpUtil::SUdictSetStringValue(proxy, "FileName", Utils::PathToUtf8(Utils::FormatCompanionPath(options, file)));
    }
}

}  // namespace

CompanionFailure AddEnscapeProxy(SUModelRef model, const FullGeometryExport& exportFullGeometry,
                                 const ExportRequest& request) {
    const ExportRequest fullGeometry = FullGeometryRequest(request);

    Logger::Get()->info("-----");
    Logger::Get()->info("Starting export of Enscape full geometry file");
    const CompanionFailure failure = exportFullGeometry(fullGeometry);
    Logger::Get()->info("Finished export of Enscape full geometry file");
    Logger::Get()->info("-----");

    // An empty failure means success. Only then is there a file for the model to refer to.
    if (!failure) AddEnscapeProxyAttributes(model, fullGeometry.outputPath, request.options);
    return failure;
}

}  // namespace Velmora
