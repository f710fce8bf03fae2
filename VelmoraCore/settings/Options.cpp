#include "VelmoraCore/settings/Options.h"

#include "VelmoraCore/settings/JsonFields.h"

namespace Velmora {
namespace {

void ForEachField(auto&& visit) {
    visit("copyMaps", &Options::copyMaps);
    visit("absolutePaths", &Options::absolutePaths);
    visit("relativePathsPrefix", &Options::relativePathsPrefix);
    visit("prefixMaterials", &Options::prefixMaterials);
    visit("maxMeshScaleCorrection", &Options::maxMeshScaleCorrection);
    visit("meshScaleCorrectionMultiplier", &Options::meshScaleCorrectionMultiplier);
    visit("ply2vrmeshPath", &Options::ply2vrmeshPath);
    visit("megascansSocketPort", &Options::megascansSocketPort);
}

}  // namespace

nlohmann::json Options::ToJson() const {
    auto json = nlohmann::json::object();
    ForEachField([&](const char* key, auto field) { JsonFields::Write(json, key, this->*field); });
    return json;
}

void Options::FromJson(const nlohmann::json& json) {
    ForEachField([&](const char* key, auto field) { JsonFields::Read(json, key, this->*field); });
}

}  // namespace Velmora
