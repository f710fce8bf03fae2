#include "platform/sketchup/file/ArchiveWriter.h"

#include <algorithm>
#include <ctime>
#include <random>
#include <set>

#include "platform/sketchup/file/WriteAttributes.h"
#include "platform/sketchup/file/WriteGeometry.h"
#include "platform/sketchup/file/WriteSettings.h"
#include "platform/sketchup/model/Hierarchy.h"

namespace skp {
namespace {

constexpr uint32_t jpegQuality = 90;

/// By `Definition::Kind`.
constexpr Class instanceClasses[] = {Class::ComponentInstance, Class::Group, Class::Image};

/// Hands out each GUID once.
class Guids {
public:
    /// `wanted`, unless that is zero or taken.
    Definition::Guid Take(Definition::Guid wanted = {}) {
        while (!taken.insert(wanted).second) {
            std::ranges::generate(wanted, [&] { return static_cast<uint8_t>(random()); });
        }
        return wanted;
    }

private:
    static std::mt19937 Seeded() {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937(seed);
    }

    std::set<Definition::Guid> taken{Definition::Guid{}};
    std::mt19937 random = Seeded();
};

class ArchiveWriter {
public:
    ArchiveWriter(const Model& model, ObjectWriter& out) : model(model), out(out) {}

    void Write() {
        WriteHeader();
        WriteModelSettings();

        WriteEntity(out, model.dictionaries);
        WriteDrawing(out);
        WriteMaterials();
        WriteLayers();
        WriteDefinitions();
        WriteEntities(model.root);

        WriteTrailer(out, model.drawSilhouettes, guids.Take());
    }

private:
    void WriteHeader() {
        out.Put(fileSignature, "{8.0.1}", guids.Take(), "", now);
        out.Bytes(versionMapMark);
        for (const ClassInfo& info : version8Classes) out.Put(info.name, uint32_t{info.schema});
        out.Put(versionMapEnd, 0);
        out.Put(1, 1200, 3, nullPointer, true);  // The pointer is to a thumbnail.
    }

    void WriteModelSettings() {
        WriteBehavior({});
        out.Put(model.description, 2);
        out.Count(model.options.size());
        for (const Dictionary& provider : model.options) {
            out.Put(provider.name);
            WritePairs(out, provider);
        }
        WriteEntity(out, {model.properties});
        out.Put(nullPointer);  // No preview.
        WriteCamera(out, CameraOf(model));
        WriteRendering(out, model.drawSilhouettes);
        out.Put(0, 0);
    }

    void WriteMaterials() {
        out.Put(plainEntity);
        out.Count(model.materials.size());
        for (const auto& material : model.materials) {
            slots[material.get()] = out.New(Class::Material);
            WriteMaterial(*material, material->ofImage);
        }
        out.Put(nullPointer);  // None is current.
    }

    /// SketchUp keeps the internal materials, those of layers and images, out of the user's sight. Its files mark
    /// those of images so even when the image is missing and the material has become a plain colour.
    void WriteMaterial(const Material& material, bool isInternal) {
        // Version 8 knows no texture without an image.
        const bool textured = material.texture && material.texture->bitmap;
        const Material::Type type = textured ? material.ShownType() : Material::Type::Colored;
        const Color color = material.ShownColor();
        WriteEntity(out, material.dictionaries);
        out.Put(material.name, textured);

        // Where a plain texture holds its image's average, SketchUp's colorized ones hold the material's colour.
        if (textured)
            WriteTexture(*material.texture,
                         type == Material::Type::ColorizedTexture ? color : material.texture->average);
        out.Put(isInternal, color, "", type, material.colorize, 1 - material.opacity, material.useOpacity);
    }

    void WriteTexture(const Texture& texture, Color shown) {
        WriteEntity(out, texture.dictionaries);
        if (const Bitmap& bitmap = *texture.bitmap; out.Introduce(Class::Dib, bitmapSlots[&bitmap])) {
            out.Put(bitmap.format);
            out.Count(bitmap.bytes.size());
            out.Bytes(bitmap.bytes);
            if (bitmap.format == Bitmap::Format::Jpeg) out.Put(jpegQuality);
        }
        out.Put(texture.tile, texture.fileName, shown);
    }

    void WriteLayers() {
        out.Put(plainEntity);
        out.Count(model.layers.size());
        for (const auto& layer : model.layers) slots[layer.get()] = WriteLayer(*layer);

        // The default layer is the current one, and what lies on it points to none.
        out.Refer(std::exchange(slots[model.layers.front().get()], 0));
    }

    Slot WriteLayer(const Layer& layer) {
        const Slot slot = out.New(Class::Layer);
        WriteEntity(out, layer.dictionaries);
        out.Put(layer.name, layer.hidden);
        WriteMaterial(layer.material, true);
        out.Put(0);
        return slot;
    }

    // In this order no instance has to bring in its definition, so neither we nor a reader need recurse.
    void WriteDefinitions() {
        const std::vector<const Definition*> definitions = InnermostFirst(model.root, model.definitions);
        out.Count(definitions.size());
        for (const Definition* definition : definitions) WriteDefinition(*definition);
    }

    void WriteDefinition(const Definition& definition) {
        slots[&definition] = out.New(Class::ComponentDefinition);
        WriteEntity(out, definition.dictionaries);
        WriteDrawing(out);
        out.Put(plainEntity, 0, nullPointer);  // No materials of its own,
        out.Put(plainEntity, 1);               // one layer, which is current,
        out.Refer(WriteLayer(definitionLayer));
        out.Count(0);  // and no definitions.
        WriteEntities(definition.entities);

        out.Put(guids.Take(definition.guid), definition.name, definition.description, "", now, false,
                definition.insertionPoint);
        WriteBehavior(definition.behavior);
        out.Put(definition.kind);

        out.New(Class::Thumbnail);
        out.Put(plainEntity);
        WriteCamera(out, {.eye = {0, 0, 1}, .target = {}, .up = {0, 1, 0}});
        out.Put(nullPointer);
    }

    void WriteBehavior(const Behavior& behavior) {
        const uint8_t facing =
            (behavior.alwaysFacesCamera ? FacingFlag::camera : 0) | (behavior.shadowsFaceSun ? FacingFlag::sun : 0);
        out.Put(plainEntity, behavior.glues, behavior.cutsOpening, behavior.snapPlane, facing, 0);
    }

    void WriteEntities(const Entities& entities) {
        const size_t instances = std::ranges::count(entities.instances, false, &Instance::erased);
        out.Count(entities.edges.size() - entities.erasedEdges + entities.faces.size() - entities.erasedFaces +
                  instances);
        WriteGeometry(out, entities, slots);
        for (const auto& instance : entities.instances) {
            if (!instance->erased) WriteInstance(*instance);
        }
        out.Put(0, nullPointer);  // No relationships, and no active section plane.
    }

    void WriteInstance(const Instance& instance) {
        out.New(instanceClasses[static_cast<size_t>(instance.definition->kind)]);
        WriteEntity(out, instance.dictionaries);
        WriteDrawing(out, slots.at(instance.material.get()), instance.flags, slots.at(instance.layer.get()));
        out.Refer(slots.at(instance.definition.get()));
        out.Put(instance.transform.linear, instance.transform.translation, 1.0, instance.name);
    }

    const Model& model;
    ObjectWriter& out;
    const Time now = static_cast<Time>(std::time(nullptr));
    const Layer definitionLayer;
    Guids guids;
    SharedSlots slots{{nullptr, 0}};
    std::unordered_map<const Bitmap*, Slot> bitmapSlots;
};

}  // namespace

void WriteArchive(const Model& model, ObjectWriter& out) {
    ArchiveWriter(model, out).Write();
}

}  // namespace skp
