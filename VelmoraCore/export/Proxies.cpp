/*
 * Runs the proxy exporters that the modifiers ask for and then puts a placeholder into the model.
 * A ProxyTarget travels through the steps: it starts at the model's root, and wrapping the
 * placeholder in a component points it at that component's inside and records the container.
 * Billboards and boxes are built wherever the target points, and what the root held is moved there
 * last. A proxy's failure is queued and stops neither the other proxies nor the placeholder.
 */
#include "VelmoraCore/export/Proxies.h"

#include "VelmoraCore/export/ProxyTarget.h"
#include "VelmoraCore/export/TheaProxy.h"
#include "VelmoraCore/export/VrayProxy.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/FaceSkipping.h"
#include "VelmoraCore/skp/MoveEntities.h"
#include "VelmoraCore/skp/Placeholders.h"
#include "apputil/Logger.h"

using BrennickUtil::Logger;

namespace Velmora {
namespace {

using SkpUtil::Check;
using enum ProxyPlaceholder;

bool IsBillboard(ProxyPlaceholder placeholder) {
    return placeholder == BillboardCross || placeholder == BillboardFaceMe;
}

bool IsBoundingBox(ProxyPlaceholder placeholder) {
    return placeholder == BoundingBoxFaces || placeholder == BoundingBoxWireframe;
}

// The flag for placeholder files is dereferenced only when such a file is in use.
bool FacesTheCamera(const Modifiers& modifiers) {
    return modifiers.proxyPlaceholder == BillboardFaceMe ||
           (modifiers.proxyPlaceholder == SkpFile && *modifiers.proxyPlaceholderSkpFileFaceMe);
}

// The order of the chain matters: the instance goes into the old target before the last call
// points `target.entities` at the inside of the new definition. If an earlier step fails, the
// target stays as it was and the placeholder is added without the camera behaviour.
void createFaceMeSubComponent(SUModelRef model, ProxyTarget& target, const std::string& stem) {
    constexpr SUComponentBehavior faceMe{.cutsOpening = false, .alwaysFaceCamera = true, .shadowsFaceSun = true};
    SkpUtil::OwnedDefinition definition;
    SkpUtil::OwnedInstance instance;
    if (Check(SUComponentDefinitionCreate(definition.Out()), "cannot create faceMe component definition") &&
        Check(SUComponentDefinitionSetName(definition, (stem + "_billboard").c_str()),
              "cannot set faceMe component definition name") &&
        Check(SUModelAddComponentDefinitions(model, 1, definition.Out()),
              "cannot add faceMe component definition to the model") &&
        Check(SUComponentDefinitionSetBehavior(definition, &faceMe), "cannot set faceMe component behavior") &&
        Check(SUComponentDefinitionCreateInstance(definition, instance.Out()),
              "cannot create faceMe component instance") &&
        Check(SUEntitiesAddInstance(target.entities, instance, nullptr),
              "cannot add faceMe component instance to entities") &&
        Check(SUComponentDefinitionGetEntities(definition, &target.entities),
              "cannot get faceMe component definition entities")) {
        target.containers.push_back(SUComponentInstanceToDrawingElement(instance));
    }
}

// A placeholder file needs nothing here, because the model was opened from that file and already
// holds its geometry.
void AddPlaceholder(SUModelRef model, SUEntitiesRef target, const ProxySource& source, const Modifiers& modifiers) {
    const ProxyPlaceholder placeholder = *modifiers.proxyPlaceholder;
    if (IsBillboard(placeholder)) {
        const boost::filesystem::path image = modifiers.proxyPlaceholderBillboardFilePath.value_or("");
        const bool crossed = placeholder == BillboardCross;
        source.model ? SkpUtil::SUModelToBillboard(source.model, target, image, crossed)
                     : SkpUtil::AiSceneToBillboard(*source.scene, target, image, crossed);
    } else if (IsBoundingBox(placeholder)) {
        const bool wireframe = placeholder == BoundingBoxWireframe;
        source.model ? SkpUtil::SUModelToBoundingBox(source.model, target, wireframe)
                     : SkpUtil::AiSceneToBoundingBox(*source.scene, target, wireframe);
    } else if (placeholder == FaceSkipping) {
        const size_t count = *modifiers.proxyPlaceholderFaceSkippingCount;
        // With a source model, this works on the output model itself and takes no target.
        source.model ? SkpUtil::SUModelToSkippedFaces(model, count)
                     : SkpUtil::AiSceneToSkippedFaces(*source.scene, target, count);
    }
}

}  // namespace

bool PlaceholderIsOutline(const Modifiers& modifiers) {
    return IsBillboard(*modifiers.proxyPlaceholder) || IsBoundingBox(*modifiers.proxyPlaceholder);
}

SUEntitiesRef AddProxies(SUModelRef model, SUEntitiesRef root, const ProxySource& source, const ExportRequest& request,
                         ErrorQueue& errors) {
    Logger::Get()->info("Generating proxy...");
    const Modifiers& modifiers = request.modifiers;
    ProxyTarget target{root, {}};

    // An empty text is still a failure; only an absent one means success.
    const auto report = [&](ErrorCode code, const CompanionFailure& failure) {
        if (failure) errors.PushError({code, *failure});
    };
    // Without a scene there is nothing to write, and the error says so by naming no file.
    const CompanionFailure noScene = "";
    // This proxy is given no scene, but a callback that exports the full geometry to a file of its
    // own.
    if (*modifiers.proxyEnscape) {
        report(ErrorCode::EnscapeProxyFailed, AddEnscapeProxy(model, source.exportFullGeometry, request));
    }
    if (*modifiers.proxyThea) {
        report(ErrorCode::TheaProxyFailed, source.scene ? AddTheaProxy(model, *source.scene, request) : noScene);
    }
    if (*modifiers.proxyVray) {
        report(ErrorCode::VrayProxyFailed,
               source.scene ? AddVrayProxy(model, target, *source.scene, source.materialsWritten, request, errors)
                            : noScene);
    }

    // Comes after V-Ray, which also receives the target, so that the component is nested in
    // whatever the target is by then. It must precede the placeholder, which has to lie inside it.
    if (FacesTheCamera(modifiers)) createFaceMeSubComponent(model, target, request.Stem());
    AddPlaceholder(model, target.entities, source, modifiers);
    // The containers are passed along because the outermost one lies in the root itself and cannot
    // be moved into its own inside.
    if (target.entities != root) SkpUtil::moveEntitiesToContext(root, target.entities, target.containers);
    Logger::Get()->info("Proxy generated");
    return target.entities;
}

}  // namespace Velmora
