#include "VelmoraCore/export/MapReferences.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "VelmoraCore/settings/Metadata.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Dictionaries.h"
#include "VelmoraCore/util/FilePaths.h"

namespace Velmora {
namespace {

/// The dictionaries that name maps, and whether their texts are JSON rather than XML.
constexpr std::pair<const char*, bool> renderData[] = {
    {"VRayPlugins", true}, {"VRayVRMat", false}, {"TH4SU_Settings", false}, {"Enscape.Material", false}};

std::string Escaped(std::string_view text, bool json) {
    std::string escaped;
    for (const char c : text) {
        if (json && (c == '"' || c == '\\')) {
            escaped += '\\';
            escaped += c;
        } else if (!json && c == '&') {
            escaped += "&amp;";
        } else if (!json && c == '<') {
            escaped += "&lt;";
        } else if (!json && c == '>') {
            escaped += "&gt;";
        } else if (!json && c == '"') {
            escaped += "&quot;";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

/// The file name of a path as a text gives it, with either kind of separator.
std::string_view LastElement(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

/// Replaces each stretch of the text between quotes or tags that names a file called `name`.
bool Redirect(std::string& text, std::string_view name, const std::string& reference) {
    bool changed = false;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find_first_of("\"<>", start), text.size());
        if (end > start && LastElement(std::string_view(text).substr(start, end - start)) == name) {
            text.replace(start, end - start, reference);
            changed = true;
            start += reference.size();
        } else {
            start = end + 1;
        }
    }
    return changed;
}

}  // namespace

void RedirectMapReferences(SUMaterialRef target, const Material& material, const ExportRequest& request) {
    // Whoever reopens the model looks for the image by the texture's name.
    SUTextureRef texture;
    if (const auto shown = material.maps.find(MapType::diffuse);
        shown != material.maps.end() && SUMaterialGetTexture(target, &texture) == SU_ERROR_NONE) {
        SkpUtil::Check(SUTextureSetFileName(texture, material.GetCopyName(shown->second).c_str()),
                       "cannot name texture");
    }

    Metadata metadata;
    const SUEntityRef entity = SUMaterialToEntity(target);
    if (!SkpUtil::GetEntityMetadata(entity, metadata)) return;

    for (const auto& [dictionaryName, json] : renderData) {
        const auto collection = metadata.collections.find(dictionaryName);
        if (collection == metadata.collections.end()) continue;
        SUAttributeDictionaryRef dictionary;
        if (!SkpUtil::Check(SUEntityGetAttributeDictionary(entity, dictionaryName, &dictionary),
                            "cannot get material render data")) {
            continue;
        }
        for (const auto& [key, value] : collection->second) {
            const auto* text = std::get_if<std::string>(&value);
            if (!text) continue;
            std::string redirected = *text;
            bool changed = false;
            for (const auto& [slot, map] : material.maps) {
                const std::string name = Utils::PathToUtf8(map.filename());
                const std::string reference =
                    Escaped(material.GetMapFilename(slot, request.options, request.Folder()), json);
                changed = Redirect(redirected, name, reference) || changed;
            }
            if (changed) {
                SkpUtil::Check(SkpUtil::SUdictSetStringValue(dictionary, key, redirected),
                               "cannot set material render data");
            }
        }
    }
}

}  // namespace Velmora
