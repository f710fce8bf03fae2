#include "VelmoraCore/export/MapReferences.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>

#include "VelmoraCore/export/ExportMaterials.h"
#include "VelmoraCore/materials/MapCopies.h"
#include "VelmoraCore/settings/Metadata.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Dictionaries.h"
#include "VelmoraCore/util/FilePaths.h"

namespace fs = boost::filesystem;

namespace Velmora {
namespace {

/// The dictionaries that name maps, and whether their texts are JSON rather than XML.
constexpr std::pair<const char*, bool> renderData[] = {
    {"VRayPlugins", true}, {"VRayVRMat", false}, {"TH4SU_Settings", false}, {"Enscape.Material", false}};

/// Where the engines' texts name a file: the first group of each is the path, escaped as the text escapes it.
const std::regex& JsonFile() {
    static const std::regex file(R"rx("file"\s*:\s*"((?:[^"\\]|\\.)*)")rx");
    return file;
}

const std::vector<std::regex>& XmlFiles() {
    static const std::vector<std::regex> files{
        std::regex(R"rx(<parameter\b[^>]*\bname="file"[^>]*>\s*<value>([^<]*)</value>)rx"),
        std::regex(R"rx(<Parameter\b[^>]*\bType="File"[^>]*\bValue="([^"]*)")rx"),
        std::regex(R"rx(<Filepath>([^<]*)</Filepath>)rx")};
    return files;
}

std::string Escaped(std::string_view text, bool json) {
    if (json) {
        const std::string quoted = nlohmann::json(std::string(text)).dump();
        return quoted.substr(1, quoted.size() - 2);
    }
    std::string escaped;
    for (const char c : text) {
        if (c == '&') {
            escaped += "&amp;";
        } else if (c == '<') {
            escaped += "&lt;";
        } else if (c == '>') {
            escaped += "&gt;";
        } else if (c == '"') {
            escaped += "&quot;";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string Unescaped(const std::string& text, bool json) {
    if (json) {
        const nlohmann::json parsed = nlohmann::json::parse("\"" + text + "\"", nullptr, false);
        return parsed.is_string() ? parsed.get<std::string>() : text;
    }
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        const auto entity = std::ranges::find_if(entities, [&](const auto& candidate) {
            return std::string_view(text).substr(i).starts_with(candidate.first);
        });
        if (entity != std::end(entities)) {
            plain += entity->second;
            i += entity->first.size();
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

/// A stretch of a text that names a file.
struct Reference {
    size_t start;
    size_t length;
    std::string path;  ///< As the text names it, unescaped.
};

std::vector<Reference> FindReferences(const std::string& text, bool json) {
    std::vector<Reference> references;
    const auto collect = [&](const std::regex& form) {
        for (auto match = std::sregex_iterator(text.begin(), text.end(), form); match != std::sregex_iterator();
             ++match) {
            const auto& group = (*match)[1];
            references.push_back({size_t(group.first - text.begin()), size_t(group.length()), Unescaped(group, json)});
        }
    };
    if (json) {
        collect(JsonFile());
    } else {
        for (const std::regex& form : XmlFiles()) collect(form);
    }
    std::ranges::sort(references, {}, &Reference::start);
    return references;
}

/// The file name of a path as a text gives it, with either kind of separator.
std::string_view LastElement(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool SameFile(const fs::path& a, const fs::path& b) {
    boost::system::error_code ignored;
    return a == b || fs::equivalent(a, b, ignored);
}

/// Decides what each reference of one material's render data is to name.
class Redirection {
public:
    Redirection(const Material& material, const ExportRequest& request)
        : material(material), request(request), files(material.ListMapFiles(request.sourceFolders)) {
        // A bitmap of the ".vrmat" file that is nowhere is an empty path, and has no copy.
        for (const fs::path& file : files)
            planned.push_back(file.empty() ? "" : ReferenceTo(material.GetCopyName(file)));
    }

    /// Empty when the reference is to name nothing.
    std::string Target(const std::string& written) {
        // What this export wrote already names the copies of the material's own files.
        if (std::ranges::find(planned, written) != planned.end()) return written;

        const fs::path found = Find(written);
        if (!found.empty()) {
            if (const std::string why = Utils::WhyUnusable(found); !why.empty()) {
                request.mapWarnings.Unusable(found, why);
                return {};
            }
            for (size_t i = 0; i < files.size(); ++i) {
                if (SameFile(files[i], found)) return planned[i];
            }
            // A map that only the render data know of goes beside the output like the others.
            if (!material.mapCopies) return written;
            const fs::path name = material.mapCopies->Admit(found);
            material.mapCopies->Copy(found, request.Folder() / name);
            return ReferenceTo(name);
        }

        // A file that is not where the text says, such as a texture that the model carried itself or one named with
        // another system's prefix, is the material's map of that name when only one has it.
        const std::string_view name = LastElement(written);
        std::optional<size_t> namesake;
        for (size_t i = 0; i < files.size(); ++i) {
            if (files[i].empty() || Utils::PathToUtf8(files[i].filename()) != name) continue;
            if (namesake) {
                namesake.reset();
                break;
            }
            namesake = i;
        }
        if (namesake) return planned[*namesake];

        request.mapWarnings.Unusable(written, "found nowhere");
        return {};
    }

private:
    std::string ReferenceTo(const fs::path& copyName) const {
        return Utils::PathToUtf8(Utils::FormatPath(request.options, request.Folder() / copyName));
    }

    /// The file a reference names: a relative one lies beside the model. Empty when it is nowhere.
    fs::path Find(const std::string& written) const {
        fs::path path = written;
        boost::system::error_code ignored;
        if (path.has_root_directory()) return fs::exists(path, ignored) ? path : fs::path();
        Utils::ConvertDirectorySeparators(path);
        for (const fs::path& folder : request.sourceFolders) {
            if (fs::exists(folder / path, ignored)) return folder / path;
        }
        return {};
    }

    const Material& material;
    const ExportRequest& request;
    std::vector<fs::path> files;       ///< The material's maps and bitmaps, as `ListMapFiles` gives them.
    std::vector<std::string> planned;  ///< How this export names the copy of each of those.
};

/// Gives each reference the name that `target` answers for it. Whether anything changed.
template <typename Target>
bool Redirect(std::string& text, bool json, Target&& target) {
    bool changed = false;
    const std::vector<Reference> references = FindReferences(text, json);
    // From the end, so that the places of the others stay put.
    for (auto reference = references.rbegin(); reference != references.rend(); ++reference) {
        if (reference->path.empty()) continue;
        const std::string redirected = target(reference->path);
        if (redirected == reference->path) continue;
        text.replace(reference->start, reference->length, Escaped(redirected, json));
        changed = true;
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

    Redirection redirection(material, request);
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
            if (Redirect(redirected, json, [&](const std::string& written) { return redirection.Target(written); })) {
                SkpUtil::Check(SkpUtil::SUdictSetStringValue(dictionary, key, redirected),
                               "cannot set material render data");
            }
        }
    }
}

}  // namespace Velmora
