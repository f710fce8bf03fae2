/*
 * Describes a material as an Enscape XML document and stores the text in an attribute dictionary
 * of a SketchUp entity. The document starts from a template; values chosen by the material's type
 * are set first, then its maps are appended. Old data is cleared only when the new document is
 * complete, so a missing template leaves the entity as it was.
 */
#include <algorithm>

#include "VelmoraCore/materials/RenderData.h"
#include "VelmoraCore/materials/Templates.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Dictionaries.h"
#include "VelmoraCore/util/Colors.h"
#include "VelmoraCore/util/Xml.h"
#include "apputil/Logger.h"

using BrennickUtil::Logger;
using tinyxml2::XMLElement;

namespace Velmora {
namespace {

// An intensity of 2 is written as a strength of 10000.
constexpr float emissiveStrengthPerIntensity = 5000;
// Added to 1 in proportion to the refraction: 0 gives an index of 1, 0.5 gives 1.3 and 1 gives
// 1.6.
constexpr double refractiveIndexRange = 0.6;

void SetText(XMLElement* root, const char* name, const std::string& text) {
    Utils::XMLChild(root, name)->SetText(text.c_str());
}

void SetNumber(XMLElement* root, const char* name, double value) {
    // Fixed notation with six decimals, so 0.5 becomes "0.500000" and large or tiny values get no
    // exponent.
    SetText(root, name, fmt::format("{:f}", value));
}

void SetColor(XMLElement* root, const char* name, const aiColor3D& color) {
    SetText(root, name, Utils::rgbToHex(color.r, color.g, color.b));
}

void SetValues(XMLElement* root, const Material& material) {
    const bool emissive = material.type == MaterialType::Emissive;
    // A glowing material takes its emissive colour here too, and its own diffuse colour is not
    // written.
    SetColor(root, "DiffuseColor", emissive ? material.emissiveColor : material.diffuseColor);
    if (emissive) {
        SetColor(root, "EmissiveColor", material.emissiveColor);
        SetNumber(root, "EmissiveStrength", material.emissiveIntensity * emissiveStrengthPerIntensity);
    } else if (material.type == MaterialType::Generic) {
        // The stronger of the two effects wins: opacity 0.9 with refraction 0.7 gives 0.3.
        SetNumber(root, "Opacity", std::min(material.opacity, 1 - material.refraction));
        SetNumber(root, "IndexOfRefraction", material.refraction * refractiveIndexRange + 1);
    } else if (material.type == MaterialType::Translucent) {
        SetText(root, "Type", "FOLIAGE");
    }
    if (material.HasMap(MapType::bump)) SetText(root, "BumpAmount", "3");

    // Without a glossiness the reflection stands in for it, and is then no amount as well.
    SetNumber(root, "Roughness", 1 - GlossinessOr(material.reflectionGlossiness, material.reflection));
    // Metal without a glossiness is written as fully metallic, and other materials then get no
    // "Specular". With reflection 0.3 and no glossiness the roughness is 0.7, and the 0.3 is not
    // used again.
    const bool hasGlossiness = material.reflectionGlossiness != Material::noGlossiness;
    if (material.type == MaterialType::Metal) {
        SetNumber(root, "Metallic", hasGlossiness ? material.reflection : 1);
    } else if (hasGlossiness) {
        SetNumber(root, "Specular", material.reflection);
    }
}

/// Null when the material lacks the map.
XMLElement* AppendTexture(XMLElement* root, const char* name, const OutputMaterial& output, MapType slot) {
    if (!output.material.HasMap(slot)) return nullptr;
    // Created in the document of `root`, since tinyxml2 does not insert an element that belongs to
    // another document.
    XMLElement* texture = EnscapeTemplates::CreateTexture(*root->GetDocument(), name, output.Map(slot), output.options);
    root->InsertEndChild(texture);
    return texture;
}

void AppendTextures(XMLElement* root, const OutputMaterial& output) {
    AppendTexture(root, "DiffuseTexture", output, MapType::diffuse);
    AppendTexture(root, "MaskTexture", output, MapType::opacity);
    AppendTexture(root, "BumpTexture", output, MapType::bump);

    // Both maps share one element name, so the reflection map is used only when there is no
    // glossiness map. Either is bright where the surface is smooth, the reverse of roughness,
    // hence the inversion. An element left empty is not marked.
    XMLElement* roughness = AppendTexture(root, "RoughnessTexture", output, MapType::reflectionGlossiness);
    if (!roughness) roughness = AppendTexture(root, "RoughnessTexture", output, MapType::reflection);
    if (roughness && !roughness->NoChildren()) SetText(roughness, "IsInverted", "true");
}

}  // namespace

void WriteEnscapeData(SUEntityRef entity, const OutputMaterial& output) {
    Logger::Get()->debug("Creating the Enscape material data");
    tinyxml2::XMLDocument doc;
    EnscapeTemplates::Get(doc, "Material");
    if (doc.NoChildren()) {
        Logger::Get()->error("No Enscape Material template available, cannot generate a material for SketchUp");
        return;
    }

    XMLElement* root = Utils::XMLChild(&doc, "SketchupMaterial");
    SetValues(root, output.material);
    AppendTextures(root, output);
    Utils::XMLRemoveComments(&doc);

    // Replaces what a material that the model had already holds.
    SkpUtil::ClearDictionaries(entity, {"Enscape.Material"});
    SUAttributeDictionaryRef dictionary;
    // SketchUp adds the dictionary when the entity has none, so this works right after the
    // clearing.
    SkpUtil::Check(SUEntityGetAttributeDictionary(entity, "Enscape.Material", &dictionary),
                   "cannot get Enscape.Material dictionary");
    SkpUtil::Check(SkpUtil::SUdictSetStringValue(dictionary, "MaterialData", Utils::XMLPrint(doc)),
                   "cannot set MaterialData attribute");
}

}  // namespace Velmora
