/*
 * Links the objects of an FBX 6 document, which name each other in text, by pointers. All objects
 * are collected first, then indexed by class and name, then connected in file order; shared meshes
 * come last because connections can supply meshes too. The result refers to the nodes of the
 * document, which must outlive it. Objects keep their addresses when the deque is returned, so the
 * links stay valid.
 */
#include "platform/fbx/upgrade/LegacyScene.h"

#include <algorithm>
#include <map>

#include "platform/fbx/Bytes.h"

namespace Fbx {
namespace {

/// Names are unique only within their class.
struct QualifiedName {
    std::string_view name;
    std::string_view objectClass;

    /// From "Model::Cube" in ASCII, or the same two the other way round in binary.
    explicit QualifiedName(std::string_view text) : name(text) {
        // "Model::Cube" splits into the class "Model" and the name "Cube". A text with neither
        // separator is all name and has no class.
        if (const size_t end = text.find(binaryNameSeparator); end != std::string_view::npos) {
            name = text.substr(0, end);
            objectClass = text.substr(end + binaryNameSeparator.size());
        } else if (const size_t colons = text.find("::"); colons != std::string_view::npos) {
            objectClass = text.substr(0, colons);
            name = text.substr(colons + 2);
        }
    }

    auto operator<=>(const QualifiedName&) const = default;
};

/// Exporters keep namesakes apart as "Wood" and "Wood_ncl1_2".
std::string_view WithoutClashSuffix(std::string_view name) {
    constexpr std::string_view marker = "_ncl1_";
    // For "Wood_ncl1_2" the stem is "Wood_ncl1_", which leaves "Wood". "Wood2" has the stem "Wood"
    // without the marker and stays whole.
    const std::string_view stem = name.substr(0, name.find_last_not_of("0123456789") + 1);
    return stem.size() < name.size() && stem.ends_with(marker) ? stem.substr(0, stem.size() - marker.size()) : name;
}

bool HasMesh(const Node& object) {
    return object["Vertices"] && object["PolygonVertexIndex"];
}

void Connect(LegacyObject& child, LegacyObject& parent, std::string_view property) {
    // Textures are the only objects for which a property matters: with one they go to
    // `propertyTextures`, without one to `textures`. Other objects connected to a property are
    // ignored.
    if (child.Is("Texture") || child.Is("LayeredTexture")) {
        if (property.empty()) {
            parent.textures.push_back(&child);
        } else {
            parent.propertyTextures.emplace_back(property, &child);
        }
    } else if (!property.empty()) {
        return;
    } else if (child.Is("Material")) {
        parent.materials.push_back(&child);
    } else if (child.Is("Video")) {
        parent.video = &child;
    } else if (child.Is("Geometry")) {
        // A geometry without vertices or polygons must not replace a mesh that was already found.
        if (HasMesh(child.node)) parent.mesh = &child.node;
    } else if (child.Is("Model") && parent.Is("Model") && !child.parent && &child != &parent) {
        child.parent = &parent;
        child.isPlaced = parent.isPlaced = true;
    }
}

class Directory {
public:
    explicit Directory(std::deque<LegacyObject>& objects) {
        // Of objects with the same class and name, the first is kept. The key includes any clash
        // suffix, as connections do.
        for (LegacyObject& object : objects) byName.emplace(object.node.Text(), &object);
    }

    LegacyObject* Find(std::string_view name) const {
        const auto found = byName.find(QualifiedName(name));
        return name.empty() || found == byName.end() ? nullptr : found->second;
    }

private:
    std::map<QualifiedName, LegacyObject*> byName;
};

bool IsSame(const Node& a, const Node& b) {
    // Values are compared as encoded, so 1 and 1.0 differ in ASCII.
    return a.name == b.name && a.encodedValues == b.encodedValues && std::ranges::equal(a.children, b.children, IsSame);
}

/// Compares all but the properties, which are the model's own.
bool IsSameMesh(const Node& a, const Node& b) {
    return std::ranges::equal(a.children, b.children,
                              [](const Node& x, const Node& y) { return x.name == "Properties60" || IsSame(x, y); });
}

/// Many exporters write a mesh in full for each of its instances, some only for the first.
void ShareMeshesByName(std::deque<LegacyObject>& objects) {
    std::map<std::string_view, const Node*> meshes;
    for (const LegacyObject& object : objects) {
        if (object.mesh) meshes.emplace(object.node["NodeAttributeName"].Text(), object.mesh);
    }
    meshes.erase("");

    // A model without a mesh gets the first one under its attribute name. An equal copy is
    // replaced by that same node, so sharing shows as equal pointers, while a mesh that differs is
    // kept.
    for (LegacyObject& object : objects) {
        const auto first = meshes.find(object.node["NodeAttributeName"].Text());
        if (first == meshes.end()) continue;
        if (!object.mesh || IsSameMesh(*object.mesh, *first->second)) object.mesh = first->second;
    }
}

}  // namespace

std::deque<LegacyObject> ReadLegacyScene(const Node& document) {
    std::deque<LegacyObject> objects;
    for (const Node& node : document["Objects"].children) {
        objects.push_back({node, WithoutClashSuffix(QualifiedName(node.Text()).name)});
        if (HasMesh(node)) objects.back().mesh = &node;
    }

    const Directory directory(objects);
    // Done before the connections, so a connected video replaces the one named here.
    for (LegacyObject& object : objects) object.video = directory.Find(object.node["Media"].Text());
    for (const Node& connection : document["Connections"].children) {
        const std::string_view type = connection.Text();
        LegacyObject* const child = directory.Find(connection.Text(1));
        // "OO" connects an object to an object, "OP" to a property, whose name is the fourth
        // value.
        if (!child || (type != "OO" && type != "OP")) continue;
        if (LegacyObject* const parent = directory.Find(connection.Text(2))) {
            // The scene's root is usually not among the objects, so it is recognized by name only
            // when no parent is found. The child is then placed but has no parent.
            Connect(*child, *parent, connection.Text(3));
        } else if (QualifiedName(connection.Text(2)).name == "Scene") {
            child->isPlaced = true;
        }
    }
    ShareMeshesByName(objects);
    return objects;
}

}  // namespace Fbx
