/*
 * Leads through the archive from header to trailer and builds the model from what it finds. A
 * pointer either names an object met before or is followed at once by that object's body; Follow
 * then has ReadBody read it and notes the resulting index in the pointer's slot. Until the end,
 * components hold only the slots of their members, while the objects themselves wait in the tables
 * and the draft. Once the root has been read, Assemble turns those slots into the entities of the
 * definitions and the model.
 */
#include "platform/sketchup/file/ArchiveReader.h"

#include "platform/sketchup/file/Fields.h"

namespace skp {
namespace {

// An instance may bring in its definition, so each level of the hierarchy can take two.
constexpr int maxDepth = 2 * maxNesting + 16;

std::optional<Uncarried> AsUncarried(Class id) {
    switch (id) {
        case Class::Text:
            return Uncarried::Text;
        case Class::DimensionLinear:
        case Class::DimensionRadial:
            return Uncarried::Dimension;
        case Class::ConstructionLine:
        case Class::ConstructionPoint:
            return Uncarried::Guide;
        case Class::SectionPlane:
            return Uncarried::SectionPlane;
        case Class::Polyline3d:
            return Uncarried::Polyline;
        default:
            return std::nullopt;
    }
}

bool IsInstance(Class id) {
    return id == Class::ComponentInstance || id == Class::Group || id == Class::Image;
}

}  // namespace

ArchiveReader::Descent::Descent(int& depth) : depth(depth) {
    // The check comes before the increment, because a constructor that throws gets no destructor
    // call, and the count would stay raised.
    Expect(depth < maxDepth, "objects are nested too deeply");
    ++depth;
}

void ArchiveReader::Read() {
    ReadHeader();
    Component root = ReadComponent(true);

    model.dictionaries = std::move(root.dictionaries);
    // ReadMaterialPointer hands out plain pointers, so the model has to share the ownership for
    // these to outlive the reader.
    model.materials = materials;
    for (const StoredDefinition& stored : definitions) model.definitions.push_back(stored.definition);
    // With all bodies read, an instance finds its definition's index whichever of the two was
    // finished first.
    for (const StoredDefinition& stored : definitions) Assemble(stored.entities, stored.definition->entities);
    Assemble(root.entities, model.root);

    ReadTrailer();
}

void ArchiveReader::ReadHeader() {
    in.Skip(sizeof(Definition::Guid));
    in.SkipString();  // The path it was saved under.
    in.Skip(sizeof(Time));
    // The schemas asked for below come from this map, so it has to be read before the first
    // object.
    in.ReadVersionMap();

    const uint32_t schema = in.Schema(Class::SketchUpModel);
    in.Skip(schema >= 26 ? 20 : 12);
    ReadObject(Class::Dib);
    in.Skip(1);
    ReadBehavior();
    model.description = in.String();
    if (schema >= 21) {
        ReadOptions();
        Attributes properties;
        ReadAttributes(properties);
        SetProperties(model, std::move(properties.dictionaries));
        ReadObject(Class::Dib);
    }
    // `lastCamera` is what this pointer's body has just filled; a null pointer leaves the model's
    // camera as it was.
    if (ReadObject(Class::Camera)) model.camera = UsableCamera(lastCamera);
    model.drawSilhouettes = ReadRendering();
    in.Skip(8);
}

// Answers the slot whether or not a body was read. Bodies that are merely skipped leave `none` as
// the index, so their slots may be tested for null but not passed to IndexOf.
Slot ArchiveReader::Follow(Pointer pointer) {
    if (pointer.isNew) {
        const Descent descent(depth);
        const Index index = ReadBody(pointer.id);
        in[pointer.slot].index = index;
    }
    return pointer.slot;
}

void ArchiveReader::ReadObjects() {
    in.List([&] { ReadAny(); });
}

size_t ArchiveReader::ReadObjects(Class expected) {
    return in.List([&] { ReadObject(expected); });
}

// An object gets its index when its body ends, so this also refuses one that is part of itself.
Index ArchiveReader::IndexOf(Slot slot) {
    Expect(in[slot].index != none, "an object is missing");
    return in[slot].index;
}

Index ArchiveReader::ReadBody(Class id) {
    switch (id) {
        case Class::Vertex:
            return ReadVertex();
        case Class::Edge:
            return ReadEdge();
        case Class::Face:
            return ReadFace();
        case Class::Curve:
        case Class::ArcCurve:
            return ReadCurve(id == Class::ArcCurve);
        case Class::ComponentInstance:
        case Class::Group:
        case Class::Image:
            return ReadInstance();
        case Class::ComponentDefinition:
            return ReadDefinition();
        case Class::Material:
            return ReadMaterial();
        case Class::Dib:
            return ReadImage();
        case Class::Layer:
            return ReadLayer();
        case Class::Camera:
            ReadCamera();
            return none;
        default:
            SkipBody(id);
            return none;
    }
}

ArchiveReader::Component ArchiveReader::ReadComponent(bool isRoot) {
    Component component{ReadEntity().dictionaries, {}};
    ReadDrawing();

    ReadEntity();
    ReadObjects(Class::Material);
    ReadObject(Class::Material);
    ReadLayers(isRoot);
    ReadObjects(Class::ComponentDefinition);
    in.List([&] { Append(component.entities, ReadAny()); });
    ReadObjects(Class::Relationship);
    ReadObject(Class::SectionPlane);
    return component;
}

void ArchiveReader::ReadLayers(bool isRoot) {
    ReadEntity();
    std::vector<std::shared_ptr<Layer>> listed;
    in.List([&] {
        StoredLayer& stored = layers[IndexOf(ReadObject(Class::Layer))];
        // The first layer of the root's list is the default one and keeps `shown` null. With A, B,
        // B the second B fails because `shown` is set; with A, A the second fails because it
        // equals the front.
        if (isRoot && !listed.empty()) {
            Expect(!stored.shown && stored.layer != listed.front(), "a layer is listed twice");
            stored.shown = stored.layer.get();
        }
        listed.push_back(stored.layer);
    });
    if (!listed.empty()) {
        ReadObject(Class::Layer);
        if (isRoot) model.layers = std::move(listed);
    }

    const uint32_t schema = in.Schema(Class::LayerManager);
    // Schema 6 lists its groups by pointer. From 7 on a single group stands here without one, and
    // may bring in others through its lists.
    if (schema == 6) ReadObjects(Class::LayerGroup);
    if (schema >= 7) SkipLayerGroup();
}

Index ArchiveReader::ReadDefinition() {
    Component component = ReadComponent(false);
    auto definition = std::make_shared<Definition>();
    definition->dictionaries = std::move(component.dictionaries);
    definition->guid = in.Read<Definition::Guid>();
    definition->name = in.String();
    definition->description = in.String();
    in.SkipString();  // The file it was loaded from.
    in.Skip(sizeof(Time) + 1);
    definition->insertionPoint = ReadPosition(in);
    definition->behavior = ReadBehavior();
    definition->kind = ToDefinitionKind(in.U32());
    ReadObject(Class::Thumbnail);
    // Appended when the body ends, so a definition read inside this one gets the lower index.
    return Append(definitions, {std::move(definition), std::move(component.entities)});
}

Behavior ArchiveReader::ReadBehavior() {
    ReadEntity();
    // The initialisers run in order, so these reads match the stored order.
    Behavior behavior{.glues = in.Bool(), .cutsOpening = in.Bool(), .snapPlane = in.U32()};
    const uint8_t facing = in.U8();
    behavior.alwaysFacesCamera = facing & FacingFlag::camera;
    behavior.shadowsFaceSun = facing & FacingFlag::sun;
    if (in.Schema(Class::ComponentBehavior) >= 5) in.Skip(4);
    return behavior;
}

Index ArchiveReader::ReadInstance() {
    auto instance = std::make_shared<Instance>();
    Attributes attributes = ReadEntity();
    Apply(ReadDrawing(), std::move(attributes), *instance);
    const Slot definition = ReadObject(Class::ComponentDefinition);
    instance->transform = ReadTransform(in);
    instance->name = in.String();
    if (in.Schema(Class::ComponentInstance) >= 5) in.Skip(sizeof(Definition::Guid));
    // The definition stays a slot until Assemble replaces it with the shared pointer.
    return Append(instances, {std::move(instance), definition});
}

void ArchiveReader::Assemble(const std::vector<Slot>& members, Entities& entities) {
    std::vector<Index> edges, faces;
    for (const Slot slot : members) {
        const auto [index, id, isClass] = in[slot];
        if (id == Class::Edge) {
            Append(edges, index);
        } else if (id == Class::Face) {
            Append(faces, index);
        } else if (IsInstance(id)) {
            auto& [instance, definition] = instances[index];
            // Moving the pointer out below leaves null in the table, so a second listing is caught
            // here, also from another collection.
            Expect(instance != nullptr, "an instance is listed twice");
            instance->definition = definitions[IndexOf(definition)].definition;
            entities.instances.push_back(std::move(instance));
        } else if (const auto kind = AsUncarried(id)) {
            CountUncarried(model, *kind, 1);
        } else {
            // A null entry is passed over; an object of any other class is refused.
            Expect(slot == 0, "a collection lists something that cannot be drawn");
        }
    }
    // Edges and faces are only gathered above and moved together here; the answer is the number of
    // faces to report as damaged.
    CountUncarried(model, Uncarried::DamagedFace, draft.MoveInto(entities, edges, faces));
}

}  // namespace skp
