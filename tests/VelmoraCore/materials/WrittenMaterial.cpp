/*
 * Writes a material through toSU into a SketchUp handle and reads the result back as flat maps of
 * text, so that tests can compare single values by key. Dictionary fetches one attribute
 * collection of the handle, and the three engine readers build on it: Vray parses each entry as
 * JSON, while Thea and Enscape pass one XML entry to Flatten. ExpectValues then compares such a
 * map with the values a test names.
 */
#include "tests/VelmoraCore/materials/WrittenMaterial.h"

#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Dictionaries.h"

using namespace Velmora::SkpUtil;
using tinyxml2::XMLElement;

namespace Testing {
namespace {

/// The leaves below `parent`, under the labels of the elements on the way to them.
void Flatten(const tinyxml2::XMLNode& parent, const std::string& path, Texts& texts) {
    for (const XMLElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
        // An "Identifier" goes before a "Name", and the tag name serves where neither is present.
        // Siblings with equal labels share a key, so the later one overwrites the earlier.
        const char* label = child->Attribute(child->Attribute("Identifier") ? "Identifier" : "Name");
        const std::string key = path + (label ? label : child->Name());
        if (const char* value = child->GetText() ? child->GetText() : child->Attribute("Value")) texts[key] = value;
        Flatten(*child, key + "|", texts);
    }
}

Texts Flatten(const std::string& xml, bool belowRoot) {
    tinyxml2::XMLDocument doc;
    Texts texts;
    EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    EXPECT_THAT(xml, testing::Not(testing::HasSubstr("<!--")));
    // Starting below the first node keeps the root's label out of the keys, which requires the
    // root element to be the very first node of the text.
    if (!doc.Error()) Flatten(belowRoot ? *doc.FirstChild() : doc, "", texts);
    return texts;
}

}  // namespace

WrittenMaterial::WrittenMaterial(const Velmora::Material& material, const fs::path& folder,
                                 const Velmora::Options& options) {
    SUMaterialCreate(&handle);
    unreadable = material.toSU(handle, "M", folder, true, true, true, options);
}

std::string WrittenMaterial::TextureName() const {
    SUTextureRef texture;
    if (SUMaterialGetTexture(handle, &texture) != SU_ERROR_NONE) return {};
    std::string name;
    FetchText(Require, texture, SUTextureGetFileName, "texture name", name);
    return name;
}

std::string WrittenMaterial::TextureBytes() const {
    SUTextureRef texture;
    if (SUMaterialGetTexture(handle, &texture) != SU_ERROR_NONE) return {};
    const TemporaryFolder folder;
    SUTextureWriteToFile(texture, (folder / "texture.png").c_str());
    return ReadFile(folder / "texture.png");
}

Texts WrittenMaterial::Dictionary(const char* name) const {
    Velmora::Metadata metadata;
    EXPECT_TRUE(GetEntityMetadata(SUMaterialToEntity(handle), metadata));
    Texts texts;
    for (const auto& [key, value] : metadata.collections[name]) {
        if (const auto* text = std::get_if<std::string>(&value)) texts[key] = *text;
    }
    return texts;
}

Texts WrittenMaterial::Vray() const {
    const Texts plugins = Dictionary("VRayPlugins");
    Texts texts;
    for (const auto& [name, text] : plugins) {
        const auto plugin = nlohmann::json::parse(text);
        EXPECT_EQ(plugin.at("name"), name);
        for (const char* group : {"params", "userData"}) {
            for (const auto& [key, value] : plugin.at(group).items()) {
                // A dumped text keeps its quotes, so the number 1 and the text "1" stay
                // distinguishable.
                texts[name + " " + group + " " + key] = value.dump();
                // A text that begins with /M is a reference to another plugin, which has to be a
                // key of the same dictionary.
                if (value.dump().starts_with("\"/M")) {
                    EXPECT_TRUE(plugins.contains(value)) << name << " refers to the unwritten " << value;
                }
            }
        }
    }
    return texts;
}

Texts WrittenMaterial::Thea() const {
    return Flatten(Dictionary("TH4SU_Settings")["MaterialXML"], false);
}

Texts WrittenMaterial::Enscape() const {
    return Flatten(Dictionary("Enscape.Material")["MaterialData"], true);
}

void ExpectValues(const Texts& actual, const Texts& expected) {
    // Keys that are only in `actual` are ignored, so a test lists just the values it cares about.
    for (const auto& [key, value] : expected) EXPECT_EQ(actual.contains(key) ? actual.at(key) : "absent", value) << key;
}

}  // namespace Testing
