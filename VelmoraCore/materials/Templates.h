#pragma once

#include <string>
#include <unordered_map>

#include <assimp/types.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include "VelmoraCore/settings/Options.h"

// The documents that render-engine data starts from. Each set is read from its folder beside the module on first use,
// and again for as long as none of its files could be read. The sets take no lock: only the running export uses them.
namespace Velmora {

class EnscapeTemplates {
public:
    EnscapeTemplates() = delete;

    /// Makes `doc` a copy of the template. A missing template is logged and leaves `doc` as it was.
    static void Get(tinyxml2::XMLDocument& doc, const std::string& name);

    /// A texture element that belongs to `doc` but is not yet placed in it.
    static tinyxml2::XMLElement* CreateTexture(tinyxml2::XMLDocument& doc, const std::string& elementName,
                                               const std::string& filePath, const Options& options);
};

class TheaTemplates {
public:
    TheaTemplates() = delete;

    /// Makes `doc` a copy of the template. A missing template is logged and leaves `doc` as it was.
    static void Get(tinyxml2::XMLDocument& doc, const std::string& name);

    /// Each of these puts its blocks in front of the children of `parent`.
    static void InsertBitmap(tinyxml2::XMLElement* parent, const std::string& identifier, const std::string& filePath,
                             bool normalMapping = false, bool invert = false);
    static void InsertColor(tinyxml2::XMLElement* parent, const std::string& identifier, const std::string& value);

    /// Sets the value of every "Parameter" child of that name.
    static void SetParameter(tinyxml2::XMLNode* parent, const char* name, const std::string& value);

    static std::string ColorText(const aiColor3D& color);

    /// Fills a BSDF element. An absent map is an empty text.
    static void InsertReflectionAndBump(tinyxml2::XMLElement* parent, float reflection, float glossiness,
                                        const std::string& reflectionMap, const std::string& glossinessMap,
                                        const std::string& bumpMap, bool bumpNormal);
};

class VrayTemplates {
public:
    using Set = std::unordered_map<std::string, nlohmann::json>;

    VrayTemplates() = delete;

    /// The plugins by class, without those whose file is missing. Throws when a file is not valid JSON.
    static const Set& Get();

    /// Adds the plugins that are not there yet, up to the first file that is not valid JSON.
    static void Load();

private:
    static inline Set _templates;
};

}  // namespace Velmora
