#include "VelmoraCore/util/Vrmat.h"

#include <unordered_set>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/util/FilePaths.h"
#include "VelmoraCore/util/MapFinder.h"
#include "VelmoraCore/util/Xml.h"
#include "apputil/Logger.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;
using BrennickUtil::ToValidUtf8;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace Velmora::Utils {
namespace {

constexpr const char* unboundFlag =
    R"(<parameter handler="default" listType="none" type="bool" name="bind_all_on" label="bind_all_on" isUserData="1">)"
    R"(<value>0</value> </parameter>)";

bool Load(XMLDocument& doc, const fs::path& vrmatPath) {
    if (doc.LoadFile(vrmatPath.c_str()) == tinyxml2::XML_SUCCESS) return true;
    Logger::Get()->error("Failed to open vrmat file {}", vrmatPath);
    return false;
}

/// The "parameters" element of each asset of that type.
std::vector<XMLElement*> ParameterLists(XMLDocument& doc, const char* assetType) {
    std::vector<XMLElement*> lists;
    for (XMLElement* asset : XMLChildren(doc.RootElement(), "Asset", "type", assetType)) {
        tinyxml2::XMLHandle plugin = tinyxml2::XMLHandle(asset).FirstChildElement("plugin");
        XMLElement* list = plugin.FirstChildElement("vrayplugin").FirstChildElement("parameters").ToElement();
        if (list) lists.push_back(list);
    }
    return lists;
}

/// The elements whose text is the path of a bitmap.
std::vector<XMLElement*> BitmapValues(XMLDocument& doc) {
    std::vector<XMLElement*> values;
    for (XMLElement* list : ParameterLists(doc, "bitmap")) {
        for (XMLElement* parameter : XMLChildren(list, "parameter", "name", "file")) {
            if (XMLElement* value = parameter->FirstChildElement("value")) values.push_back(value);
        }
    }
    return values;
}

/// Where a vrmat file's bitmaps are looked for: the model's folders, then the file's own. Each is read once for all.
std::vector<MapFinder> BitmapFolders(const fs::path& vrmatPath, const std::vector<fs::path>& folders) {
    std::vector<MapFinder> bases;
    for (const fs::path& folder : folders) bases.emplace_back(std::vector{folder});
    bases.emplace_back(std::vector{vrmatPath.parent_path()});
    return bases;
}

fs::path FindBitmap(const XMLElement& value, std::vector<MapFinder>& bases) {
    fs::path written = value.GetText() ? value.GetText() : "";
    ConvertDirectorySeparators(written);

    const std::vector<fs::path> spellings = PathSpellings(written);
    for (MapFinder& base : bases) {
        for (const fs::path& spelling : spellings) {
            const fs::path found = ConsolidateFilePath(base, spelling);
            if (fs::is_regular_file(found)) return found;
        }
    }
    // Not in the working folder: what lies there has nothing to do with the file.
    Logger::Get()->error("Cannot find {}", written);
    return {};
}

void UnbindMaterials(XMLDocument& doc) {
    XMLDocument flag;
    flag.Parse(unboundFlag);

    for (XMLElement* list : ParameterLists(doc, "material")) {
        const auto parameters = XMLChildren(list, "parameter", "name", "bind_all_on");
        if (parameters.empty()) XMLPrependCopy(list, flag.RootElement());
        for (XMLElement* parameter : parameters) {
            if (XMLElement* value = parameter->FirstChildElement("value")) value->SetText("0");
        }
    }
}

/// Renames plugins and the references to them, and makes every text UTF-8 on the way.
struct PluginRenamer {
    std::string from;
    std::string to;
    std::unordered_set<const XMLNode*> bitmaps;  ///< An absolute path can begin like the name of a plugin.

    std::string Rewritten(const char* raw, bool mayNamePlugin) const {
        std::string text = ToValidUtf8(raw);
        if (mayNamePlugin && text.starts_with(from)) text.replace(0, from.size(), to);
        return text;
    }

    void RewriteAttributes(XMLElement& element) const {
        for (auto* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
            const bool isUrl = std::string_view(attribute->Name()).ends_with("url");
            element.SetAttribute(attribute->Name(), Rewritten(attribute->Value(), isUrl).c_str());
        }
    }

    void RewriteChildren(XMLNode& parent) const {
        for (XMLNode* node = parent.FirstChild(); node; node = node->NextSibling()) {
            if (XMLElement* element = node->ToElement()) {
                RewriteAttributes(*element);
                RewriteChildren(*element);
            } else {
                node->SetValue(Rewritten(node->Value(), node->ToText() && !bitmaps.contains(&parent)).c_str());
            }
        }
    }
};

}  // namespace

void extractMapPathsFromVRMat(const fs::path& vrmatPath, const std::vector<fs::path>& folders,
                              std::vector<fs::path>& paths) {
    Logger::Get()->info("Extracting map paths from vrmat file {}...", vrmatPath);
    XMLDocument doc;
    if (!Load(doc, vrmatPath)) return;
    const std::vector<XMLElement*> bitmaps = BitmapValues(doc);
    if (bitmaps.empty()) return;
    std::vector<MapFinder> bases = BitmapFolders(vrmatPath, folders);
    for (const XMLElement* value : bitmaps) paths.push_back(FindBitmap(*value, bases));
}

std::string getVRMatContent(const fs::path& vrmatPath, const std::vector<fs::path>& folders, const Options& options,
                            const MapCopyLocator& copyOf, const std::string& materialName) {
    Logger::Get()->info("Processing vrmat file {}...", vrmatPath);
    XMLDocument doc;
    if (!Load(doc, vrmatPath)) return {};

    const std::vector<XMLElement*> bitmaps = BitmapValues(doc);
    if (!bitmaps.empty()) {
        std::vector<MapFinder> bases = BitmapFolders(vrmatPath, folders);
        for (XMLElement* value : bitmaps) {
            const fs::path file = FindBitmap(*value, bases);
            // A bitmap that cannot be used is not copied, and keeps the name that the file gives it.
            if (options.copyMaps && !file.empty() && WhyUnusable(file).empty()) {
                value->SetText(PathToUtf8(FormatPath(options, copyOf(file))).c_str());
            }
        }
    }
    UnbindMaterials(doc);

    const PluginRenamer renamer{
        "/" + PathToUtf8(vrmatPath.stem()), "/" + materialName, {bitmaps.begin(), bitmaps.end()}};
    renamer.RewriteChildren(doc);
    return XMLPrint(doc);
}

}  // namespace Velmora::Utils
