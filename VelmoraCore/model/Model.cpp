#include "VelmoraCore/model/Model.h"

#include "VelmoraCore/model/PolygonCruncherSimplifier.h"

namespace Velmora {

Model::Model(Import& import, ErrorQueue& errors)
    : import(import), simplifier(std::make_unique<PolygonCruncherSimplifier>()), errors(errors) {}

Model::~Model() = default;

bool ExportsSimplifiedGeometry(const Modifiers& modifiers) {
    const bool replacedByProxy =
        *modifiers.proxyVray && modifiers.proxyPlaceholder != ProxyPlaceholder::SimplifiedGeometry;
    return *modifiers.simplificationLevel > 0 && !replacedByProxy;
}

}  // namespace Velmora
