#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "VelmoraCore/model/AssimpReader.h"
#include "VelmoraCore/model/FileChecks.h"

namespace Velmora {
namespace {

using std::string_view;

/// Assimp copies every instance at over 1 kB a node, and a few lines of a file can ask for billions.
constexpr size_t maxPlacedNodes = 5'000'000;

constexpr string_view spaces = " \t\r\n";
constexpr std::array<string_view, 7> primitives{"triangles", "polylist",   "polygons", "trifans",
                                                "tristrips", "linestrips", "lines"};

/// Removes and gives what lies before `end`, which goes too. Without an `end` that is all of the text.
string_view TakeUntil(string_view& text, string_view end) {
    const string_view taken = text.substr(0, text.find(end));
    text.remove_prefix(std::min(text.size(), taken.size() + end.size()));
    return taken;
}

/// What the next opening or closing tag holds between its brackets. The XML library at hand refuses nesting that
/// real models have, and would keep a second copy of the document.
std::optional<string_view> TakeTag(string_view& text) {
    while (TakeUntil(text, "<"), !text.empty()) {
        if (text.starts_with("!--")) {
            TakeUntil(text, "-->");
        } else if (text.starts_with("![CDATA[")) {
            TakeUntil(text, "]]>");
        } else if (text.starts_with('!') || text.starts_with('?')) {
            TakeUntil(text, ">");
        } else {
            // A quoted value may hold a bracket.
            size_t end = 0;
            for (char quote = 0; end < text.size() && (quote || text[end] != '>'); ++end) {
                if (text[end] == quote) {
                    quote = 0;
                } else if (!quote && (text[end] == '"' || text[end] == '\'')) {
                    quote = text[end];
                }
            }
            const string_view tag = text.substr(0, end);
            text.remove_prefix(std::min(text.size(), end + 1));
            return tag;
        }
    }
    return std::nullopt;
}

string_view Attribute(string_view tag, string_view name) {
    while (!tag.empty()) {
        string_view key = TakeUntil(tag, "=");
        key = key.substr(0, key.find_last_not_of(spaces) + 1);
        tag.remove_prefix(std::min(tag.size(), tag.find_first_not_of(spaces)));
        if (tag.empty()) break;
        const string_view quote = tag.substr(0, 1);
        tag.remove_prefix(1);
        const string_view value = TakeUntil(tag, quote);
        if (key.substr(key.find_last_of(spaces) + 1) == name) return value;
    }
    return {};
}

/// `text` begins with the list, which ends at the next tag.
void CheckIndices(string_view text) {
    constexpr std::array<string_view, 6> escapedSpaces{"&#9;", "&#10;", "&#13;", "&#x9;", "&#xA;", "&#xD;"};
    const auto isPlain = [](char c) {
        return (c >= '0' && c <= '9') || c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '-' || c == '+';
    };
    for (;; TakeUntil(text, ";")) {
        text.remove_prefix(std::ranges::find_if_not(text, isPlain) - text.begin());
        if (text.empty() || text.starts_with('<')) return;
        if (std::ranges::none_of(escapedSpaces, [&](string_view space) { return text.starts_with(space); })) {
            throw UnreadableModel("An index of a face is not an integer");
        }
    }
}

/// A negative number wraps around, as it does in Assimp.
uint32_t Number(string_view tag, string_view name) {
    string_view text = Attribute(tag, name);
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t\r\n+")));
    int64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return static_cast<uint32_t>(number);
}

/// The sizes of a document's arrays of numbers, which Assimp reads without looking at them.
class ArraySizes {
public:
    void Add(string_view tag, size_t bytesLeft) {
        const size_t size = sizes[Attribute(tag, "id")] = Number(tag, "count");
        if (size > bytesLeft) throw UnreadableModel("An array is longer than the file");
    }

    /// Lenient, so that a file still loads whose accessor counts numbers where it should count items.
    void CheckAccessor(string_view tag) const {
        const string_view url = Attribute(tag, "source");
        const auto array = url.starts_with('#') ? sizes.find(url.substr(1)) : sizes.end();
        const size_t count = Number(tag, "count");
        if (array == sizes.end() || count == 0) return;
        if (size_t{Number(tag, "offset")} + std::max<size_t>(count, Number(tag, "stride")) > array->second) {
            throw UnreadableModel("An accessor reaches beyond its array");
        }
    }

private:
    std::unordered_map<string_view, size_t> sizes;
};

/// The scenes and nodes of a document, by number.
class NodeGraph {
public:
    size_t AddScene(string_view tag) { return scenes.emplace_back(AddNode(tag, std::nullopt)); }

    size_t AddNode(string_view tag, std::optional<size_t> parent) {
        const size_t index = nodes.size();
        const bool inScene = parent ? nodes[*parent].inScene : tag.starts_with("visual_scene");
        nodes.emplace_back().inScene = inScene;
        if (parent) {
            nodes[*parent].children.push_back(index);
        } else {
            library[Attribute(tag, "id")] = index;
        }
        if (inScene) {
            for (const string_view key : {"id", "name"}) sceneNodes.try_emplace(Attribute(tag, key), index);
        }
        return index;
    }

    void AddInstance(string_view tag, size_t parent) {
        const string_view url = Attribute(tag, "url");
        if (url.starts_with('#')) nodes[parent].instanced.push_back(url.substr(1));
    }

    /// Expands the instances as Assimp will. A cycle shows as excessive depth.
    void CheckExpansion() const {
        std::vector<std::pair<size_t, size_t>> pending;
        for (const size_t scene : scenes) pending.emplace_back(scene, 0);
        for (size_t placed = 0; !pending.empty(); ++placed) {
            const auto [index, depth] = pending.back();
            pending.pop_back();
            if (depth > maxTreeDepth || placed + pending.size() > maxPlacedNodes) {
                throw UnreadableModel("A node contains itself, or there are too many instances");
            }
            for (const size_t child : nodes[index].children) pending.emplace_back(child, depth + 1);
            for (const string_view id : nodes[index].instanced) {
                const auto& names = library.contains(id) ? library : sceneNodes;
                if (const auto found = names.find(id); found != names.end())
                    pending.emplace_back(found->second, depth + 1);
            }
        }
    }

private:
    struct Node {
        bool inScene = false;
        std::vector<size_t> children;
        std::vector<string_view> instanced;
    };

    std::vector<Node> nodes;
    std::vector<size_t> scenes;
    std::unordered_map<string_view, size_t> library;     ///< What has no parent, by ID. It is searched first.
    std::unordered_map<string_view, size_t> sceneNodes;  ///< The first in a scene with each ID or name.
};

struct OpenElement {
    string_view name;
    std::optional<size_t> node;
};

}  // namespace

void CheckCollada(string_view document) {
    NodeGraph graph;
    ArraySizes arrays;
    std::vector<OpenElement> open(1);
    while (const std::optional<string_view> tag = TakeTag(document)) {
        if (tag->starts_with('/')) {
            if (open.size() > 1) open.pop_back();
            continue;
        }

        const OpenElement parent = open.back();
        OpenElement element{tag->substr(0, tag->find_first_of(" \t\r\n/")), std::nullopt};
        if (element.name == "visual_scene") element.node = graph.AddScene(*tag);
        if (element.name == "node") element.node = graph.AddNode(*tag, parent.node);
        if (element.name == "instance_node" && parent.node) graph.AddInstance(*tag, *parent.node);
        if (element.name == "float_array") arrays.Add(*tag, document.size());
        if (element.name == "accessor") arrays.CheckAccessor(*tag);
        if (tag->ends_with('/')) continue;

        if (element.name == "p" && std::ranges::count(primitives, parent.name) > 0) CheckIndices(document);
        if (open.size() > maxTreeDepth) throw UnreadableModel("The elements are nested too deeply");
        open.push_back(element);
    }
    graph.CheckExpansion();
}

}  // namespace Velmora
