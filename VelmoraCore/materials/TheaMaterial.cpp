/*
 * Turns a material into a Thea XML document and, for a SketchUp entity, stores that document as
 * text in an attribute dictionary. Both entry points run the same writer: it copies the Material
 * template into the document, puts layer, emittance, clipping and displacement blocks in front of
 * what is there, and sets the switches that enable them last. A missing template ends the run at
 * that step, so a document without children afterwards means that the Material template itself was
 * absent. A channel with a map gets a bitmap block, and one without gets a constant colour where
 * the channel has one.
 */
#include "VelmoraCore/materials/RenderData.h"
#include "VelmoraCore/materials/Templates.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Dictionaries.h"
#include "VelmoraCore/util/Xml.h"
#include "apputil/Logger.h"

using BrennickUtil::Logger;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using Velmora::Utils::XMLChild;
using Velmora::Utils::XMLPrependCopy;

namespace Velmora {
namespace {

// An emissive intensity of 2.5 is written as a Power of 250.
constexpr float powerPerIntensity = 100;
constexpr double megascansHeight = 0.1;

std::string FloatText(float value) {
    return fmt::format("{:.8g}", value);
}

// `Get` does not report a missing template but leaves `doc` as it was, so emptiness is the test.
// It holds only if `doc` came in empty: with older content a missing template would pass as
// loaded.
bool LoadTemplate(XMLDocument& doc, const char* name) {
    TheaTemplates::Get(doc, name);
    if (doc.NoChildren()) Logger::Get()->error("No Thea {} template available", name);
    return !doc.NoChildren();
}

/// Puts the object of a template in front of the children of `parent`. Null when the template is missing.
XMLElement* InsertPart(tinyxml2::XMLNode* parent, const char* name) {
    // `part` and its nodes are gone when the function returns, so what the caller gets is the copy
    // under `parent`.
    XMLDocument part;
    return LoadTemplate(part, name) ? XMLPrependCopy(parent, XMLChild(&part, "Object"))->ToElement() : nullptr;
}

/// Each step answers false when its template is missing, which leaves the document as it is by then.
class TheaWriter {
public:
    // The writer keeps references to the document and the material, so both must outlive it. Both
    // callers build it and run it in one statement.
    TheaWriter(XMLDocument& doc, const OutputMaterial& output) : doc(doc), output(output), material(output.material) {}

    void Write() {
        if (!LoadTemplate(doc, "Material")) return;
        // The root object is looked up before the later steps put objects of their own at document
        // level. The first step to fail skips the rest, the switches and the removal of comments.
        if (!AddLayers(XMLChild(&doc, "Object")) || !AddEmittance() || !AddClipping() || !AddDisplacement()) return;

        // These conditions are the ones that the Add steps test, so a switch is set just where its
        // block went in.
        if (IsEmissive()) TheaTemplates::SetParameter(&doc, "./Emittance/Enable", "1");
        if (IsClipped()) TheaTemplates::SetParameter(&doc, "./Acceptance Modifier/Enable", "1");
        if (IsDisplaced()) TheaTemplates::SetParameter(&doc, "./Shape Modifier/Enable", "1");
        Utils::XMLRemoveComments(&doc);
    }

private:
    bool IsEmissive() const { return material.type == MaterialType::Emissive; }
    // An opacity of 0.5 clips without a map, while an opacity of 1 needs a map to do so.
    bool IsClipped() const { return material.HasMap(MapType::opacity) || material.opacity < 1; }
    bool IsDisplaced() const { return material.HasMap(MapType::displacement); }
    bool IsRefractive() const {
        return material.type == MaterialType::Generic &&
               (material.HasMap(MapType::refraction) || material.refraction > 0);
    }

    bool AddLayers(XMLElement* root) {
        if (material.type == MaterialType::Metal) return AddMetalLayer(root);

        XMLElement* base = InsertPart(root, "BSDFBasic");
        if (!base) return false;
        InsertMapOrColor(base, "./Diffuse/", MapType::diffuse, material.diffuseColor);
        InsertReflectionAndBump(base);

        if (material.type == MaterialType::Translucent) return AddTranslucency(base);
        return !IsRefractive() || AddRefractionLayer(root, base);
    }

    // A metal has this one glossy layer and no basic one, so its diffuse map and colour are not
    // written.
    bool AddMetalLayer(XMLElement* root) {
        XMLElement* layer = InsertPart(root, "BSDFGlossy");
        if (!layer) return false;
        layer->SetAttribute("Identifier", "./Layer #0/Glossy BSDF");
        InsertReflectionAndBump(layer);
        TheaTemplates::SetParameter(layer, "Extinction Coefficient", "5");
        return true;
    }

    bool AddTranslucency(XMLElement* base) {
        XMLDocument part;
        if (!LoadTemplate(part, "Translucency")) return false;
        // The texture blocks go into the object nested in the template's object, not into the
        // outer one.
        XMLElement* product = XMLChild(XMLPrependCopy(base, XMLChild(&part, "Object")), "Object");
        InsertMapOrColor(product, "", MapType::diffuse, material.diffuseColor);
        // The channel is empty here, so the identifier is plain "Bitmap Texture" or "Constant
        // Texture". Without a map, a translucency of 0.3 becomes the grey 0.3 0.3 0.3.
        InsertMapOrColor(product, "", MapType::translucency, aiColor3D(material.translucency));
        XMLPrependCopy(base, XMLChild(&part, "ObjectMetaData"));
        return true;
    }

    bool AddRefractionLayer(XMLElement* root, XMLElement* base) {
        XMLElement* layer = InsertPart(root, "BSDFGlossy");
        if (!layer) return false;
        // `InsertPart` has put the layer in front of the base. This moves it, without a second
        // copy, to the place right behind the base, to match its number #1.
        root->InsertAfterChild(base, layer);
        layer->SetAttribute("Identifier", "./Layer #1/Glossy");
        TheaTemplates::InsertColor(layer, "./Transmittance/Constant Texture", "1 1 1");
        InsertReflectionAndBump(layer);

        TheaTemplates::SetParameter(root, "Stacks", "1");
        // A refraction of 0.25 leaves the base layer a weight of 0.75, and the glossy layer gets
        // 1. If a map alone makes the material refractive and the amount is 0, the base keeps 1.
        for (XMLElement* baseWeight : Utils::XMLChildren(root, "Parameter", "Name", "./Weight #0/Weight")) {
            baseWeight->SetAttribute("Value", FloatText(1 - material.refraction).c_str());
            // The clone is made in `doc` because tinyxml2 links only nodes of the same document.
            // It is renamed before the loop goes on, so it no longer bears the name searched for.
            XMLElement* weight = root->InsertAfterChild(baseWeight, baseWeight->DeepClone(&doc))->ToElement();
            weight->SetAttribute("Name", "./Weight #1/Weight");
            weight->SetAttribute("Value", "1");
        }
        return true;
    }

    // As in the two steps below, true also means that the material has nothing to add here. False
    // is kept for a missing template.
    bool AddEmittance() {
        if (!IsEmissive()) return true;
        XMLElement* part = InsertPart(&doc, "Emittance");
        if (!part) return false;
        InsertMapOrColor(part, "./Color/", MapType::emissiveColor, material.emissiveColor);
        TheaTemplates::SetParameter(part, "Power", FloatText(powerPerIntensity * material.emissiveIntensity));
        return true;
    }

    bool AddClipping() {
        if (!IsClipped()) return true;
        XMLElement* part = InsertPart(&doc, "Clipping");
        if (!part) return false;
        InsertMapOrColor(part, "./Texture/", MapType::opacity, aiColor3D(material.opacity));
        return true;
    }

    bool AddDisplacement() {
        if (!IsDisplaced()) return true;
        XMLElement* part = InsertPart(&doc, "Displacement");
        if (!part) return false;
        TheaTemplates::InsertBitmap(part, "./Texture/Bitmap Texture", output.Map(MapType::displacement));
        // Other materials keep the height that the template holds.
        if (material.megascans) TheaTemplates::SetParameter(part, "Height", fmt::format("{:.17g}", megascansHeight));
        return true;
    }

    // A map replaces the colour and is not tinted by it. For "./Diffuse/" the identifier is
    // "./Diffuse/Bitmap Texture" or "./Diffuse/Constant Texture".
    void InsertMapOrColor(XMLElement* parent, const std::string& channel, MapType slot, const aiColor3D& color) const {
        if (material.HasMap(slot)) {
            TheaTemplates::InsertBitmap(parent, channel + "Bitmap Texture", output.Map(slot));
        } else {
            TheaTemplates::InsertColor(parent, channel + "Constant Texture", TheaTemplates::ColorText(color));
        }
    }

    void InsertReflectionAndBump(XMLElement* layer) const {
        TheaTemplates::InsertReflectionAndBump(
            layer, material.reflection, material.reflectionGlossiness, output.Map(MapType::reflection),
            output.Map(MapType::reflectionGlossiness), output.Map(MapType::bump), material.bumpNormal);
    }

    XMLDocument& doc;
    OutputMaterial output;
    const Material& material;
};

}  // namespace

// `doc` should be empty on entry, and stays empty when the Material template is missing.
void Material::toTheaXML(XMLDocument& doc, const boost::filesystem::path& folder, const Options& options) const {
    TheaWriter(doc, {*this, folder, options}).Write();
}

void WriteTheaData(SUEntityRef entity, const OutputMaterial& output) {
    Logger::Get()->debug("Creating the Thea material data");
    XMLDocument doc;
    TheaWriter(doc, output).Write();
    // Tested before the dictionary is cleared, so the entity keeps its former settings when there
    // is nothing to replace them.
    if (doc.NoChildren()) {
        Logger::Get()->error("No Thea Material template available, cannot generate a material for SketchUp");
        return;
    }

    // Replaces what a material that the model had already holds.
    SkpUtil::ClearDictionaries(entity, {"TH4SU_Settings"});
    SUAttributeDictionaryRef settings;
    SkpUtil::Check(SUEntityGetAttributeDictionary(entity, "TH4SU_Settings", &settings),
                   "cannot get material TH4SU_Settings dictionary");
    SkpUtil::Check(SkpUtil::SUdictSetBoolValue(settings, "MaterialPreview", false),
                   "cannot set MaterialPreview attribute");
    SkpUtil::Check(SkpUtil::SUdictSetStringValue(settings, "MaterialXML", Utils::XMLPrint(doc)),
                   "cannot set MaterialXML attribute");
}

}  // namespace Velmora
