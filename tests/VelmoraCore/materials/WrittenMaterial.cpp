#include "tests/VelmoraCore/materials/WrittenMaterial.h"

#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include "VelmoraCore/skp/Checked.h"

using tinyxml2::XMLElement;

namespace Testing {
namespace {

std::string Take(SUStringRef string) {
    const std::string text = Velmora::SkpUtil::SUStringToStr(string);
    SUStringRelease(&string);
    return text;
}

SUStringRef NewString() {
    SUStringRef string;
    SUStringCreate(&string);
    return string;
}

/// The leaves below `parent`, under the labels of the elements on the way to them.
void Flatten(const tinyxml2::XMLNode& parent, const std::string& path, Texts& texts) {
    for (const XMLElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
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
    if (!doc.Error()) Flatten(belowRoot ? *doc.FirstChild() : doc, "", texts);
    return texts;
}

}  // namespace

WrittenMaterial::WrittenMaterial(const Velmora::Material& material, const fs::path& folder,
                                 const Velmora::Options& options) {
    SUMaterialCreate(&handle);
    EXPECT_TRUE(material.toSU(handle, "M", folder, true, true, true, options));
}

std::string WrittenMaterial::TextureName() const {
    SUTextureRef texture;
    if (SUMaterialGetTexture(handle, &texture) != SU_ERROR_NONE) return {};
    SUStringRef name = NewString();
    SUTextureGetFileName(texture, &name);
    return BrennickUtil::LastPathElement(Take(name));
}

std::string WrittenMaterial::TextureBytes() const {
    SUTextureRef texture;
    if (SUMaterialGetTexture(handle, &texture) != SU_ERROR_NONE) return {};
    const TemporaryFolder folder;
    SUTextureWriteToFile(texture, (folder / "texture.png").c_str());
    return ReadFile(folder / "texture.png");
}

Texts WrittenMaterial::Dictionary(const char* name) const {
    SUAttributeDictionaryRef dictionary;
    SUEntityGetAttributeDictionary(SUMaterialToEntity(handle), name, &dictionary);
    size_t count = 0;
    SUAttributeDictionaryGetNumKeys(dictionary, &count);
    std::vector<SUStringRef> keys(count);
    for (SUStringRef& key : keys) key = NewString();
    SUAttributeDictionaryGetKeys(dictionary, count, keys.data(), &count);

    Texts texts;
    for (const SUStringRef keyString : keys) {
        const std::string key = Take(keyString);
        SUTypedValueRef value;
        SUTypedValueCreate(&value);
        SUAttributeDictionaryGetValue(dictionary, key.c_str(), &value);
        SUStringRef text = NewString();
        SUTypedValueGetString(value, &text);
        texts[key] = Take(text);
        SUTypedValueRelease(&value);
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
                texts[name + " " + group + " " + key] = value.dump();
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
    for (const auto& [key, value] : expected) EXPECT_EQ(actual.contains(key) ? actual.at(key) : "absent", value) << key;
}

}  // namespace Testing
