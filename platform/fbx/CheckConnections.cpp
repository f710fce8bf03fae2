#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/fbx/Check.h"

namespace Fbx {
namespace {

constexpr int64_t rootId = 0;

/// A model with several parents is built once under each, so a few dozen of them can stand for billions.
constexpr size_t maxRepeatedModels = 1'000'000;

/// For each object, those that hang on it.
using Links = std::unordered_map<int64_t, std::vector<int64_t>>;

/// Measures what a recursive walk along links would meet, visiting each object once.
class Walk {
public:
    struct Extent {
        size_t depth = 1;
        size_t visits = 1;
    };

    explicit Walk(const Links& links) : links(links) {}

    /// Throws when the walk goes too deep.
    Extent From(int64_t id, size_t level = 0) {
        if (level > maxObjectDepth) throw FormatError("the objects are nested too deeply");
        const auto children = links.find(id);
        if (children == links.end()) return {};

        const auto [entry, isNew] = extents.try_emplace(id);
        std::optional<Extent>& known = entry->second;
        if (isNew) known = Measure(children->second, level + 1);
        if (!known) {
            metCycle = true;
            return {};
        }
        if (level + known->depth - 1 > maxObjectDepth) throw FormatError("the objects are nested too deeply");
        return *known;
    }

    bool MetCycle() const { return metCycle; }

private:
    Extent Measure(const std::vector<int64_t>& children, size_t level) {
        constexpr size_t countless = size_t{1} << 62;
        Extent extent;
        for (const int64_t child : children) {
            const Extent below = From(child, level);
            extent.depth = std::max(extent.depth, below.depth + 1);
            extent.visits = std::min(extent.visits + below.visits, countless);
        }
        return extent;
    }

    const Links& links;
    std::unordered_map<int64_t, std::optional<Extent>> extents;  ///< Empty while the walk is below the object.
    bool metCycle = false;
};

std::unordered_set<int64_t> ModelIds(const Node& document) {
    std::unordered_set<int64_t> ids;
    for (const Node& object : document["Objects"].children) {
        if (object.name == "Model") ids.insert(object.At(0).Integer());
    }
    ids.erase(rootId);
    return ids;
}

}  // namespace

void CheckConnections(const Node& document) {
    const std::unordered_set<int64_t> models = ModelIds(document);
    Links tree;
    Links attachments;
    for (const Node& connection : document["Connections"].children) {
        if (connection.name != "C" || connection.Text() == "PP") continue;
        const int64_t child = connection.At(1).Integer();
        const int64_t parent = connection.At(2).Integer();
        if (!models.contains(child) || (parent != rootId && !models.contains(parent))) {
            attachments[parent].push_back(child);
        } else if (connection.Text() != "OP" || connection.Text(3).empty()) {
            tree[parent].push_back(child);
        }
    }

    Walk treeWalk(tree);
    const size_t visits = treeWalk.From(rootId).visits;
    if (treeWalk.MetCycle()) throw FormatError("a model is its own ancestor");
    if (visits > models.size() + maxRepeatedModels) throw FormatError("the models repeat each other too often");

    // Assimp loads what is attached to an object recursively too, but there it notices cycles.
    Walk attachmentWalk(attachments);
    for (const auto& [id, attached] : attachments) attachmentWalk.From(id);
}

}  // namespace Fbx
