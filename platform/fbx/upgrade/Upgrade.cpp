/*
 * Reads the old document into a list of objects and writes the new file front to back in one pass,
 * numbering objects as they are opened. Models come first, then for each mesh its geometries, each
 * preceded by the materials, textures and videos that it is the first to need. Links between
 * objects are only noted along the way and written at the end, when both ends have numbers.
 * Objects are siblings in the output, so one must be closed before another is opened.
 */
#include "platform/fbx/upgrade/Upgrade.h"

#include <map>
#include <unordered_map>

#include "platform/fbx/Bytes.h"
#include "platform/fbx/Media.h"
#include "platform/fbx/Writer.h"
#include "platform/fbx/upgrade/Properties.h"
#include "platform/fbx/upgrade/Surfaces.h"

namespace Fbx {
namespace {

using Id = int64_t;

// Numbers handed out start at 1, so zero can also mark an object in the maps that has not been
// written yet.
constexpr Id rootId = 0;
constexpr int32_t noMaterial = -1;

void WriteLayerHeader(Writer& writer, std::string_view kind, std::string_view name, std::string_view mapping) {
    writer.Open(kind, 0);
    writer.Leaf("Name", name);
    writer.Leaf("MappingInformationType", mapping);
    writer.Leaf("ReferenceInformationType", "IndexToDirect");
}

void WriteMesh(Writer& writer, const LegacyMesh& mesh, const std::vector<int32_t>& polygonMaterials) {
    writer.Leaf("Vertices", mesh.vertices);
    writer.Leaf("PolygonVertexIndex", mesh.corners);

    // Collects the kinds that were in fact written, since normals and UVs may be absent and the
    // layer must list the same ones.
    std::vector<std::string_view> layers;
    const auto writeCornerData = [&](const std::optional<CornerData>& data, std::string_view kind, std::string key) {
        if (!data) return;
        WriteLayerHeader(writer, layers.emplace_back(kind), data->name, "ByPolygonVertex");
        writer.Leaf(key, data->values);
        writer.Leaf(key + "Index", data->indices);
        writer.Close();
    };
    writeCornerData(mesh.normals, "LayerElementNormal", "Normals");
    writeCornerData(mesh.uvs, "LayerElementUV", "UV");
    WriteLayerHeader(writer, layers.emplace_back("LayerElementMaterial"), "", "ByPolygon");
    writer.Leaf("Materials", polygonMaterials);
    writer.Close();

    writer.Open("Layer", 0);
    for (const std::string_view layer : layers) {
        writer.Open("LayerElement");
        writer.Leaf("Type", layer);
        writer.Leaf("TypedIndex", 0);
        writer.Close();
    }
    writer.Close();
}

class Upgrader {
public:
    explicit Upgrader(const Node& document) : document(document), objects(ReadLegacyScene(document)) {}

    std::string Run() && {
        WriteHeader();
        writer.Open("Objects");
        WriteModels();
        for (const LegacyObject::List& instances : InstancesOfEachMesh()) WriteGeometries(instances);
        writer.Close();
        WriteConnections();
        return std::move(writer).Finish();
    }

private:
    struct Connection {
        Id child;
        Id parent;
        std::string_view property = {};
    };

    /// What a model needs to show a mesh with certain surfaces.
    struct Geometry {
        Id id;
        // In the order of the slots that the polygons name, so they must be connected to a model
        // in this order.
        std::vector<Id> materials;
    };

    void WriteHeader() {
        writer.Open("FBXHeaderExtension");
        writer.Leaf("FBXHeaderVersion", 1003);
        writer.Leaf("FBXVersion", Writer::version);
        writer.Leaf("Creator", document["FBXHeaderExtension"]["Creator"].Text());
        writer.Close();

        const Node& settings = document["Objects"]["GlobalSettings"];
        writer.Open("GlobalSettings");
        WriteProperties(writer, settings ? settings : document["GlobalSettings"]);
        writer.Close();
    }

    // Leaves the node open for the caller to fill and close. The kind is both the node's name and
    // the tail of the object's: a model `Box` gets `Box`, the separator and `Model`.
    Id OpenObject(std::string_view kind, std::string_view name, std::string_view subclass) {
        writer.Open(kind, ++lastId, std::string(name).append(binaryNameSeparator).append(kind), subclass);
        return lastId;
    }

    void WriteModels() {
        LegacyObject::List models;
        for (const LegacyObject& object : objects) {
            if (!object.Is("Model") || (!object.isPlaced && !object.mesh)) continue;
            models.push_back(&object);
            ids[&object] = OpenObject("Model", object.name, object.mesh ? "Mesh" : "Null");
            WriteModelProperties(writer, object.node);
            writer.Close();
        }
        // A second pass, as a parent may come later in the list than its child. A parent has to be
        // among the models written above, or `at` throws.
        for (const LegacyObject* model : models) {
            connections.push_back({ids.at(model), model->parent ? ids.at(model->parent) : rootId});
        }
    }

    // Groups by the address of the mesh node, in order of first use: models with the meshes A, B,
    // A give {1st, 3rd} and {2nd}. No group is empty, which WriteGeometries relies on for `front`.
    std::vector<LegacyObject::List> InstancesOfEachMesh() const {
        std::vector<LegacyObject::List> groups;
        std::unordered_map<const Node*, size_t> groupOfMesh;
        for (const LegacyObject& object : objects) {
            if (!object.Is("Model") || !object.mesh) continue;
            const auto [group, isNew] = groupOfMesh.try_emplace(object.mesh, groups.size());
            if (isNew) groups.emplace_back();
            groups[group->second].push_back(&object);
        }
        return groups;
    }

    /// Assimp gives all instances of a geometry the materials of the first, so only those that look alike share one.
    void WriteGeometries(const LegacyObject::List& instances) {
        const LegacyMesh mesh = ReadLegacyMesh(*instances.front()->mesh);
        if (mesh.corners.empty()) return;
        const std::vector<std::vector<Surface>> surfaces = ResolveSurfaces(mesh, instances);

        // Instances with the surfaces S, T, S give two geometries, one of them shared by the first
        // and third model.
        std::map<std::vector<Surface>, Geometry> geometries;
        for (size_t i = 0; i < instances.size(); ++i) {
            const auto [entry, isNew] = geometries.try_emplace(surfaces[i]);
            Geometry& geometry = entry->second;
            if (isNew) geometry = WriteGeometry(mesh, surfaces[i]);
            const Id model = ids.at(instances[i]);
            connections.push_back({geometry.id, model});
            for (const Id material : geometry.materials) connections.push_back({material, model});
        }
    }

    Geometry WriteGeometry(const LegacyMesh& mesh, const std::vector<Surface>& surfaces) {
        Geometry geometry;
        std::unordered_map<Id, int32_t> slots;
        // Equal surfaces have one material number and so one slot. Looks with the surfaces X,
        // none, X, Y get 0, -1, 0, 1, and the materials are X, Y.
        const auto slotOf = [&](const Surface& surface) {
            if (surface.IsBare()) return noMaterial;
            const auto [slot, isNew] = slots.try_emplace(MaterialId(surface), static_cast<int32_t>(slots.size()));
            if (isNew) geometry.materials.push_back(slot->first);
            return slot->second;
        };
        // Must come before the geometry is opened, because finding a slot may write whole
        // materials and textures.
        std::vector<int32_t> lookSlots;
        for (const Surface& surface : surfaces) lookSlots.push_back(slotOf(surface));
        std::vector<int32_t> polygonSlots = mesh.polygonLooks;
        for (int32_t& look : polygonSlots) look = lookSlots[look];

        geometry.id = OpenObject("Geometry", "", "Mesh");
        WriteMesh(writer, mesh, polygonSlots);
        writer.Close();
        return geometry;
    }

    // Writes the material on the first call for a surface and later gives its number again. The
    // surface must not be bare: without a material, the name comes from its first texture.
    Id MaterialId(const Surface& surface) {
        Id& id = materialIds[surface];
        if (id) return id;

        // A texture cannot be shown without a material, so it lends its name to a plain one.
        const Node plain;
        const Node& material = surface.material ? surface.material->node : plain;
        id = OpenObject("Material", (surface.material ? surface.material : surface.textures.begin()->second)->name, "");
        const std::string_view shading = material["ShadingModel"].Text();
        writer.Leaf("ShadingModel", shading.empty() ? "lambert" : shading);
        writer.Leaf("MultiLayer", 0);
        WriteMaterialProperties(writer, material);
        writer.Close();

        // Textures are written only now that the material is closed. The connection keeps a view
        // of the property name, whose characters must last until WriteConnections.
        for (const auto& [property, texture] : surface.textures) {
            if (const Id textureId = TextureId(*texture)) connections.push_back({textureId, id, property});
        }
        return id;
    }

    /// Zero for a texture that names no file.
    Id TextureId(const LegacyObject& texture) {
        // The reference stays valid while VideoId adds to the same map, since a rehash does not
        // move the elements of an unordered_map.
        Id& id = ids[&texture];
        if (id) return id;

        const LegacyObject* const video = texture.video && texture.video->Is("Video") ? texture.video : nullptr;
        const bool isEmbedded = video && !video->node["Content"].Text().empty();
        std::string_view path = MediaPath(texture.node);
        // An embedded video's path replaces the texture's own, so that the texture names the same
        // file as the video object that holds the bytes.
        if (video && (path.empty() || isEmbedded)) path = MediaPath(video->node);
        if (path.empty()) return id;

        id = OpenObject("Texture", texture.name, "");
        WriteProperties(writer, texture.node);
        writer.Leaf("FileName", texture.node["FileName"].Text());
        writer.Leaf("RelativeFilename", path);
        for (const std::string_view key : {"ModelUVTranslation", "ModelUVScaling"}) {
            if (const auto pair = texture.node[key].Reals(); pair.size() == 2) writer.Leaf(key, pair[0], pair[1]);
        }
        writer.Close();
        if (isEmbedded) connections.push_back({VideoId(*video), id});
        return id;
    }

    // Shares `ids` with textures and models, so a video used by several textures is embedded once.
    Id VideoId(const LegacyObject& video) {
        Id& id = ids[&video];
        if (id) return id;
        id = OpenObject("Video", video.name, "Clip");
        writer.Leaf("RelativeFilename", MediaPath(video.node));
        writer.Leaf("Content", RawBytes{video.node["Content"].Content()});
        writer.Close();
        return id;
    }

    void WriteConnections() {
        writer.Open("Connections");
        for (const auto& [child, parent, property] : connections) {
            if (property.empty()) {
                writer.Leaf("C", "OO", child, parent);
            } else {
                writer.Leaf("C", "OP", child, parent, property);
            }
        }
        writer.Close();
    }

    const Node& document;
    // The addresses of the elements serve as keys and links, so the list stays unchanged.
    const std::deque<LegacyObject> objects;
    Writer writer;
    Id lastId = rootId;
    std::unordered_map<const LegacyObject*, Id> ids;
    std::map<Surface, Id> materialIds;
    std::vector<Connection> connections;
};

}  // namespace

std::string Upgrade(const Node& document) {
    // A file that was cut off between two sections is well formed, but would lose its materials and its tree.
    if (!document["Objects"] || !document["Connections"]) throw FormatError("the objects or connections are missing");
    return Upgrader(document).Run();
}

}  // namespace Fbx
