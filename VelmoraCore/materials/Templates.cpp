/*
 * Loads the template files of the render engines and builds material descriptions from copies of
 * them. Each set is read from its folder under the core directory when it is first asked for, and
 * is then kept in memory for later calls. The XML templates are held as parsed documents that
 * serve only as sources: callers get copies, into which file paths, colours and parameter values
 * are written. The V-Ray templates are JSON and are handed out as one whole set by reference.
 */
#include "VelmoraCore/materials/Templates.h"

#include <memory>
#include <optional>
#include <vector>

#include <boost/filesystem/exception.hpp>

#include "VelmoraCore/materials/Material.h"
#include "VelmoraCore/util/Xml.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"
#include "apputil/Paths.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;
using BrennickUtil::Paths;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using Velmora::Utils::XMLChild;

namespace Velmora {
namespace {

// Turning the exception into an empty answer lets the loaders log one unreadable file and go on
// with the next.
std::optional<std::string> TryRead(const fs::path& file) {
    try {
        return BrennickUtil::ReadFile(file);
    } catch (const fs::filesystem_error&) {
        return std::nullopt;
    }
}

// The XML templates of one render engine, loaded by the first Find. If no file could be loaded,
// `documents` stays empty and the next Find tries them all again; once at least one is there, a
// missing template is only reported.
class XmlTemplateSet {
public:
    XmlTemplateSet(std::string renderer, std::vector<std::string> names)
        : renderer(std::move(renderer)), names(std::move(names)) {}

    /// The template, or null after an error line.
    XMLDocument* Find(const std::string& name) {
        if (documents.empty()) Load();
        if (const auto found = documents.find(name); found != documents.end()) return found->second.get();
        Logger::Get()->error("Failed to get {} material template {}", renderer, name);
        return nullptr;
    }

    // DeepCopy clears its target first, so whatever `doc` held is replaced. When the template is
    // missing, `doc` is left as it was.
    void CopyInto(XMLDocument& doc, const std::string& name) {
        if (const XMLDocument* found = Find(name)) found->DeepCopy(&doc);
    }

private:
    void Load() {
        Logger::Get()->info("Loading {} material templates...", renderer);
        const fs::path folder = Paths::InCoreDir(BrennickUtil::ToLowerCase(renderer) + "_templates");
        for (const std::string& name : names) {
            const fs::path file = folder / (name + ".xml");
            const auto text = TryRead(file);
            auto doc = std::make_unique<XMLDocument>();
            if (!text) {
                Logger::Get()->error("Failed to load {} material template {}", renderer, file);
            } else if (doc->Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS) {
                // An empty file ends up here as well, because tinyxml2 reports an empty document
                // as an error.
                Logger::Get()->error("Failed to parse {} material template {}: {}", renderer, file, doc->ErrorStr());
            } else {
                documents.emplace(name, std::move(doc));
                Logger::Get()->debug("Loaded {} template file {}", renderer, file);
            }
        }
    }

    std::string renderer;
    std::vector<std::string> names;
    // Held by pointer because a tinyxml2 document can be neither copied nor moved.
    std::unordered_map<std::string, std::unique_ptr<XMLDocument>> documents;
};

// The first argument appears in the log and, in lower case, in the folder name: "Enscape" reads
// from "enscape_templates". The others are the file names without ".xml" and also the keys for
// Find, so their letter case matters.
XmlTemplateSet enscapeTemplates("Enscape", {"Material", "Texture"});
XmlTemplateSet theaTemplates("Thea", {"Appearance", "Bitmap", "BSDFBasic", "BSDFGlossy", "Clipping", "Color",
                                      "Displacement", "Emittance", "Material", "Model", "Scene", "Translucency"});

// File names without ".json", which also become the keys of the loaded set.
constexpr const char* vrayTemplateFiles[] = {"BitmapBuffer",  "BRDFLight", "GeomMeshFile", "Mtl2Sided",
                                             "MtlASGVIS",     "MtlMulti",  "TexBitmap",    "TexCombineFloat",
                                             "UVWGenChannel", "VRayBRDF"};

/// Inserts a Thea texture whose first parameter takes `value`. Null when the template is missing.
XMLElement* InsertTexture(XMLElement* parent, const char* name, const std::string& identifier,
                          const std::string& value) {
    XMLDocument* source = theaTemplates.Find(name);
    if (!source) return nullptr;
    // The copy goes in front of what `parent` already holds, so textures inserted later stand
    // earlier. The template itself stays unchanged for the next use.
    XMLElement* texture = Utils::XMLPrependCopy(parent, XMLChild(source, "Object"))->ToElement();
    texture->SetAttribute("Identifier", identifier.c_str());
    // No parameter name is checked here, so the template has to list the one that takes the file
    // path or colour first.
    XMLChild(texture, "Parameter")->SetAttribute("Value", value.c_str());
    return texture;
}

}  // namespace

void EnscapeTemplates::Get(XMLDocument& doc, const std::string& name) {
    enscapeTemplates.CopyInto(doc, name);
}

// The new element belongs to `doc` but is not yet linked into it; the caller has to insert it.
// Without the template it comes back with no children.
XMLElement* EnscapeTemplates::CreateTexture(XMLDocument& doc, const std::string& elementName,
                                            const std::string& filePath, const Options& options) {
    XMLElement* texture = doc.NewElement(elementName.c_str());
    const XMLDocument* source = enscapeTemplates.Find("Texture");
    if (!source) return texture;

    // Each copy is put in front of the earlier ones, so walking backwards keeps the template's
    // order: for A, B, C the copies go in as C, B, A and read A, B, C.
    for (auto* node = source->LastChild(); node; node = node->PreviousSibling()) Utils::XMLPrependCopy(texture, node);
    // Without copies the reference is the map's own path, so it is marked as absolute even when
    // absolutePaths is off. Otherwise the template's own "Source" stands.
    if (!options.copyMaps || options.absolutePaths) XMLChild(texture, "Source")->SetText("TEXTURE_PATH_ABSOLUTE");
    XMLChild(texture, "Filepath")->SetText(filePath.c_str());
    return texture;
}

void TheaTemplates::Get(XMLDocument& doc, const std::string& name) {
    theaTemplates.CopyInto(doc, name);
}

// A flag that is false writes nothing, which leaves the template's setting in force.
void TheaTemplates::InsertBitmap(XMLElement* parent, const std::string& identifier, const std::string& filePath,
                                 bool normalMapping, bool invert) {
    XMLElement* bitmap = InsertTexture(parent, "Bitmap", identifier, filePath);
    if (normalMapping) SetParameter(bitmap, "Normal Mapping", "1");
    if (invert) SetParameter(bitmap, "Invert", "1");
}

void TheaTemplates::InsertColor(XMLElement* parent, const std::string& identifier, const std::string& value) {
    InsertTexture(parent, "Color", identifier, value);
}

// Changes each parameter of that name and adds none, so a name that `parent` lacks has no effect.
void TheaTemplates::SetParameter(tinyxml2::XMLNode* parent, const char* name, const std::string& value) {
    for (XMLElement* parameter : Utils::XMLChildren(parent, "Parameter", "Name", name)) {
        parameter->SetAttribute("Value", value.c_str());
    }
}

std::string TheaTemplates::ColorText(const aiColor3D& color) {
    return fmt::format("{:f} {:f} {:f}", color.r, color.g, color.b);
}

// `parent` must already hold the "Roughness" and "Bump Strength" parameters, since SetParameter
// does not create them.
void TheaTemplates::InsertReflectionAndBump(XMLElement* parent, float reflection, float glossiness,
                                            const std::string& reflectionMap, const std::string& glossinessMap,
                                            const std::string& bumpMap, bool bumpNormal) {
    InsertColor(parent, "./Reflectance 0/Constant Texture", ColorText(aiColor3D(reflection)));

    // The reflection map stands in for an absent glossiness map, just as GlossinessOr lets the
    // reflection value stand in for an unstated glossiness.
    const std::string& roughnessMap = glossinessMap.empty() ? reflectionMap : glossinessMap;
    // Roughness is the opposite of glossiness: a stated 0.75 gives 0.25, while an unstated one
    // with reflection 0.25 gives 0.75.
    const float roughness = 1 - GlossinessOr(glossiness, reflection);
    SetParameter(parent, "Roughness", roughnessMap.empty() ? fmt::format("{:f}", roughness) : "1");
    if (!reflectionMap.empty()) InsertBitmap(parent, "./Roughness Map/Bitmap Texture", roughnessMap, false, true);

    if (bumpNormal) SetParameter(parent, "Bump Strength", "0.02");
    if (!bumpMap.empty()) InsertBitmap(parent, "./Bump Map/Bitmap Texture", bumpMap, bumpNormal);
}

// The reference is to the shared set itself, not to a copy. As long as the set is empty, each call
// tries to load it again.
const VrayTemplates::Set& VrayTemplates::Get() {
    if (_templates.empty()) Load();
    return _templates;
}

void VrayTemplates::Load() {
    Logger::Get()->info("Loading V-Ray material templates...");
    const fs::path folder = Paths::InCoreDir("vray_templates");
    for (const char* name : vrayTemplateFiles) {
        const fs::path file = folder / fmt::format("{}.json", name);
        if (const auto text = TryRead(file)) {
            // Text that is not valid JSON makes the parse throw, and the exception passes through
            // Get to its caller, whereas an unreadable file is only logged and left out.
            _templates.emplace(name, nlohmann::json::parse(*text));
            Logger::Get()->info("Loaded V-Ray Material template file {}", file);
        } else {
            Logger::Get()->error("Failed to load V-Ray Material template {}", file);
        }
    }
}

}  // namespace Velmora
