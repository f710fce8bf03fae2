/*
 * Builds a model from the tree of records in "model.dat". Materials, layers and definitions come
 * first and fill tables by ID, through which the drawn things read later find what they refer to.
 * The geometry of each collection gathers in one shared draft and is moved into its place before
 * the next collection starts. Options, properties and the camera follow at the end, and things the
 * model does not carry are only counted.
 */
#include "platform/sketchup/file/ZipReader.h"

#include <algorithm>
#include <utility>

#include "platform/sketchup/file/Fields.h"
#include "platform/sketchup/file/ZipAttributes.h"
#include "platform/sketchup/file/ZipMaterials.h"
#include "platform/sketchup/file/ZipTags.h"

namespace skp {
namespace {

// `ReadCollection` counts the items of these lists without reading them. Two lists may count as
// the same kind, as guide lines and guide points do.
constexpr std::pair<uint16_t, Uncarried> uncarriedPools[] = {
    {Tag::guideLines, Uncarried::Guide},           {Tag::guidePoints, Uncarried::Guide},
    {Tag::sectionPlanes, Uncarried::SectionPlane}, {Tag::texts, Uncarried::Text},
    {Tag::dimensions, Uncarried::Dimension},       {Tag::radialDimensions, Uncarried::Dimension},
};

/// Finds things by the ID of their entity. Add all, then `Sort`, then look up.
template <typename T>
class IdTable {
public:
    void Add(const Record& entity, T item) {
        // An entity without an ID is left out of the table, since nothing could refer to it.
        if (const Record id = entity[Tag::id]; !id.IsEmpty()) items.emplace_back(id.Integer(), std::move(item));
    }

    // `Search` halves its way through the items and needs them in order. Sorting also brings equal
    // IDs together: 7, 3, 7 becomes 3, 7, 7, and the neighbours give the duplicate away.
    void Sort() {
        std::ranges::sort(items, {}, &Item::first);
        Expect(std::ranges::adjacent_find(items, {}, &Item::first) == items.end(), "an ID is used twice");
    }

    /// `fallback` for an ID that is absent or unknown.
    T Find(const Record& id, T fallback = {}) const {
        const T* item = Search(id);
        return item ? *item : fallback;
    }

    // For references that the model cannot do without: an absent or unknown ID is a fault here,
    // where `Find` settles for its fallback. The result points into the table, so it must not be
    // kept across an `Add`.
    const T& At(const Record& id) const {
        const T* item = Search(id);
        Expect(item != nullptr, "an ID leads nowhere");
        return *item;
    }

private:
    using Item = std::pair<uint64_t, T>;

    const T* Search(const Record& id) const {
        if (id.IsEmpty()) return nullptr;
        const uint64_t number = id.Integer();
        // This finds the first ID that is not smaller. Among 3, 7 and 9, a search for 8 stops at
        // 9, so the ID still has to be compared.
        const auto found = std::ranges::lower_bound(items, number, {}, &Item::first);
        return found != items.end() && found->first == number ? &found->second : nullptr;
    }

    std::vector<Item> items;
};

// For things whose entity lies inside their drawing record, such as edges, faces, instances and
// collections. Vertices, curves, materials and layers hold theirs directly.
Record EntityOf(const Record& drawn) {
    return drawn[Tag::drawing][Tag::entity];
}

DrawingFlags ReadFlags(const Record& record) {
    if (record.IsEmpty()) return {};
    // Bit 0 is the lowest: a record of 5 sets the first and the third flag. The order of the bits
    // is that of the members of `DrawingFlags`.
    const auto bit = [bits = record.Integer()](int number) { return (bits >> number & 1) != 0; };
    return {bit(0), bit(1), bit(2), bit(3), bit(4), bit(5)};
}

// Gives nothing when the record has another size than `Stored`, and the curve is then added
// without an arc. `Stored` mirrors the bytes of the record, so its members must keep their order
// and types, the radius included, though it is not passed on.
std::optional<Arc> ReadArcShape(const Record& record) {
    struct Stored {
        double3 center;
        Plane plane;
        double3 xAxis, yAxis;
        double radius, startAngle, endAngle;
    };
    if (record.Bytes().size() != sizeof(Stored)) return std::nullopt;
    const Stored arc = record.As(Stored{});
    return FiniteArc({arc.center, arc.plane.normal, arc.xAxis, arc.startAngle, arc.endAngle, arc.yAxis});
}

Behavior ReadBehavior(const Record& record) {
    return {.glues = record[Tag::glues].Bool(),
            .cutsOpening = record[Tag::cutsOpening].Bool(),
            .snapPlane = static_cast<uint32_t>(record[Tag::snapPlane].Integer()),
            .alwaysFacesCamera = record[Tag::facesCamera].Bool(),
            .shadowsFaceSun = record[Tag::shadowsFaceSun].Bool()};
}

// Each field that may be missing is given its value from a default camera to fall back on, and a
// missing perspective flag counts as set.
std::optional<Camera> ReadCamera(const Record& record) {
    const Camera usual;
    return UsableCamera({.eye = record[Tag::eye].As(usual.eye),
                         .target = record[Tag::target].As(usual.target),
                         .up = record[Tag::up].As(usual.up),
                         .perspective = record[Tag::perspective].As(uint8_t{1}) != 0,
                         .fieldOfView = record[Tag::fieldOfView].As(usual.fieldOfView),
                         .height = record[Tag::viewHeight].As(usual.height)});
}

class ZipReader {
public:
    ZipReader(std::string_view bytes, Model& model) : archive(bytes), model(model) {}

    void Read() {
        const auto records = archive.Read("model.dat");
        Expect(records.has_value(), "the archive holds no model");
        const Record root = Record(*records)[Tag::root];
        const Record collection = root[Tag::modelSection][Tag::collection];
        // Only the model's content is insisted on here, unlike the other sections.
        Expect(!collection.IsEmpty(), "the model has no content");

        // Materials and layers must come before anything drawn, because `DrawingOf` would silently
        // give the default for an ID not yet in the tables. Definitions must come before the root
        // collection, whose instances would otherwise fail in `At`.
        ReadMaterials(root[Tag::materialSection][Tag::materialManager][Tag::materials]);
        ReadLayers(root[Tag::layerSection][Tag::layerManager][Tag::layers]);
        ReadDefinitions(root[Tag::definitionSection][Tag::definitionManager][Tag::definitions]);
        ReadCollection(collection, model.root);
        // The attributes of the model itself hang on the entity of its root collection.
        model.dictionaries = AttributesOf(EntityOf(collection)).dictionaries;
        ReadSettings(root);
    }

private:
    Attributes AttributesOf(const Record& entity) { return ReadAttributes(entity[Tag::attributes], draft); }

    // A material or a layer that is gone leaves the default in its place.
    Drawing DrawingOf(const Record& drawn) const {
        const Record drawing = drawn[Tag::drawing];
        return {materials.Find(drawing[Tag::materialId]), layers.Find(drawing[Tag::layerId]),
                ReadFlags(drawing[Tag::drawingFlags])};
    }

    void ReadSettings(const Record& root) {
        Dictionaries options;
        root[Tag::optionSection][Tag::optionManager][Tag::providers].ForEach(Tag::provider, [&](const Record& record) {
            // Options are stored like attribute dictionaries, with keys and values in turn, but
            // their keys have a tag of their own.
            options.push_back(
                ReadDictionary(record[Tag::providerName].String(), record[Tag::providerEntries], Tag::providerKey));
        });
        SetOptions(model, std::move(options));
        SetProperties(model, ReadAttributes(root[Tag::propertySection], draft).dictionaries);

        model.camera = ReadCamera(root[Tag::cameraSection][Tag::camera]);
        model.drawSilhouettes = root[Tag::renderingSection][Tag::rendering][Tag::profiles].As(uint8_t{1}) != 0;
        CountUncarried(model, Uncarried::Scene, root[Tag::sceneSection][Tag::sceneManager][Tag::scenes].CountItems());
        CountStyles(model, root[Tag::styleSection][Tag::styleManager][Tag::styles].CountItems());
    }

    // Serves both the materials of the model and the one that a layer holds within itself.
    // `record` must be the material record, as the folder and the entity are looked up directly in
    // it.
    void ReadMaterial(const Record& record, Material& material) {
        looks.Read(record[Tag::materialFolder].String(), material);
        material.dictionaries = AttributesOf(record[Tag::entity]).dictionaries;
    }

    void ReadMaterials(const Record& list) {
        list.ForEach(Tag::material, [&](const Record& record) {
            Material& material = *model.materials.emplace_back(std::make_shared<Material>());
            ReadMaterial(record, material);
            // The table may hold a plain pointer, because the model owns the material through a
            // `shared_ptr` and the material stays put when the list grows.
            materials.Add(record[Tag::entity], &material);
        });
        materials.Sort();
    }

    void ReadLayers(const Record& list) {
        // Removes any layers the model came with, so that the first one read is also the first in
        // the list, on which the test for the default layer relies.
        model.layers.clear();
        list.ForEach(Tag::layer, [&](const Record& record) {
            Layer& layer = *model.layers.emplace_back(std::make_shared<Layer>(record[Tag::layerName].String()));
            layer.hidden = record[Tag::layerHidden].Bool();
            layer.dictionaries = AttributesOf(record[Tag::entity]).dictionaries;
            if (const Record material = record[Tag::layerMaterial][Tag::material]; !material.IsEmpty()) {
                ReadMaterial(material, layer.material);
            }
            // The first layer is the default one: the size is 1 after it has been added, so its ID
            // leads to null. Things on it thus get the same null as things whose layer is gone.
            layers.Add(record[Tag::entity], model.layers.size() > 1 ? &layer : nullptr);
        });
        layers.Sort();
    }

    void ReadDefinitions(const Record& list) {
        list.ForEach(Tag::definition, [&](const Record& record) {
            Definition& definition = *model.definitions.emplace_back(std::make_shared<Definition>());
            definition.kind = ToDefinitionKind(record[Tag::definitionKind].Integer());
            definition.name = record[Tag::definitionName].String();
            definition.description = record[Tag::description].String();
            definition.guid = record[Tag::guid].As(Definition::Guid{});
            definition.behavior = ReadBehavior(record[Tag::behavior]);

            // Instances name a definition by the ID of its collection's entity, so that is the ID
            // to enter in the table.
            const Record entity = EntityOf(record[Tag::collection]);
            definition.dictionaries = AttributesOf(entity).dictionaries;
            definitions.Add(entity, &definition);
        });
        definitions.Sort();

        // Only now, since an instance may name a definition that comes later.
        auto definition = model.definitions.begin();
        // The second pass visits the same records in the same order, so the iterator moves in step
        // and the third record fills the third definition. This holds only if the list was empty
        // before the first pass, and no definition may be added during this one.
        list.ForEach(Tag::definition,
                     [&](const Record& record) { ReadCollection(record[Tag::collection], (*definition++)->entities); });
    }

    void ReadCollection(const Record& collection, Entities& entities) {
        ReadGeometry(collection, entities);

        const auto add = [&](const Record& record) { entities.instances.push_back(ReadInstance(record)); };
        // Groups and images wrap an ordinary instance record, so all three kinds end up in the
        // same list of instances.
        const auto addInner = [&](const Record& record) { add(record[Tag::instance]); };
        collection[Tag::instances].ForEach(Tag::instance, add);
        collection[Tag::groups].ForEach(Tag::group, addInner);
        collection[Tag::images].ForEach(Tag::image, addInner);

        for (const auto& [tag, kind] : uncarriedPools) CountUncarried(model, kind, collection[tag].CountItems());
    }

    std::shared_ptr<Instance> ReadInstance(const Record& record) {
        auto instance = std::make_shared<Instance>();
        Apply(DrawingOf(record), AttributesOf(EntityOf(record)), *instance);
        // An instance without its definition would have nothing to show, so an unknown ID is a
        // fault. `shared_from_this` needs an owning `shared_ptr`, which the model's list has held
        // since the first pass.
        instance->definition = definitions.At(record[Tag::definitionId])->shared_from_this();
        instance->name = record[Tag::instanceName].String();
        ByteReader transform(record[Tag::transform].Bytes());
        instance->transform = ReadTransform(transform);
        return instance;
    }

    // The order follows the references: edges name vertices and curves, and faces name edges. The
    // tables live only for this call, so a reference can reach only things of the same collection.
    void ReadGeometry(const Record& collection, Geometry& geometry) {
        const IdTable<Index> vertices = ReadVertices(collection);
        const IdTable<Index> curves = ReadCurves(collection);

        IdTable<Index> edges;
        std::vector<Index> edgeList, faceList;
        collection[Tag::edges].ForEach(Tag::edge, [&](const Record& record) {
            // An unknown vertex is a fault, but an edge whose curve is unknown merely stays
            // without one.
            edgeList.push_back(draft.AddEdge(vertices.At(record[Tag::startId]), vertices.At(record[Tag::endId]),
                                             curves.Find(record[Tag::curveId], none), DrawingOf(record),
                                             AttributesOf(EntityOf(record))));
            edges.Add(EntityOf(record), edgeList.back());
        });
        edges.Sort();

        collection[Tag::faces].ForEach(Tag::face,
                                       [&](const Record& record) { faceList.push_back(ReadFace(record, edges)); });
        // Has to happen before the next collection is read, because all of them use the same
        // draft. The call returns the number of damaged faces, which is put on record in the
        // model.
        CountUncarried(model, Uncarried::DamagedFace, draft.MoveInto(geometry, edgeList, faceList));
    }

    IdTable<Index> ReadVertices(const Record& collection) {
        IdTable<Index> vertices;
        collection[Tag::vertices].ForEach(Tag::vertex, [&](const Record& record) {
            const Record entity = record[Tag::entity];
            ByteReader position(record[Tag::position].Bytes());
            // The table maps the ID in the file to the index that the draft gave the vertex.
            vertices.Add(entity, draft.AddVertex(ReadPosition(position), AttributesOf(entity)));
        });
        vertices.Sort();
        return vertices;
    }

    IdTable<Index> ReadCurves(const Record& collection) {
        IdTable<Index> curves;
        // An arc wraps a curve record and adds a shape. Both kinds share one table, so an edge can
        // name either, and an ID used by a curve and an arc counts as used twice.
        const auto add = [&](const Record& curve, const std::optional<Arc>& arc) {
            const Record entity = curve[Tag::entity];
            curves.Add(entity, draft.AddCurve(curve[Tag::polygon].Bool(), arc, AttributesOf(entity)));
        };
        collection[Tag::curves].ForEach(Tag::curve, [&](const Record& curve) { add(curve, std::nullopt); });
        collection[Tag::arcs].ForEach(
            Tag::arc, [&](const Record& arc) { add(arc[Tag::curve], ReadArcShape(arc[Tag::arcShape])); });
        curves.Sort();
        return curves;
    }

    // The loops are not passed to `AddFace` but gather in the draft, so the calls must keep this
    // order. A square with a square hole takes four uses and an `EndLoop`, the same again for the
    // hole, and then one `AddFace`.
    Index ReadFace(const Record& record, const IdTable<Index>& edges) {
        record[Tag::loops].ForEach(Tag::loop, [&](const Record& loop) {
            loop[Tag::edgeUses].ForEach(Tag::edgeUse, [&](const Record& use) {
                draft.AddUse(edges.At(use[Tag::edgeId]), use[Tag::reversed].Bool());
            });
            draft.EndLoop();
        });
        // The front material comes with the drawing, while the back one has a tag of its own. If
        // it is absent or unknown, the face gets null for it.
        return draft.AddFace(ByteReader(record[Tag::plane].Bytes()).Read<Plane>(), DrawingOf(record),
                             materials.Find(record[Tag::backMaterialId]), AttributesOf(EntityOf(record)));
    }

    // Declared before `looks`, which keeps a reference to it, so that it is built first and
    // destroyed last.
    ZipArchive archive;
    ZipMaterials looks{archive};
    Model& model;
    Draft draft;
    // The tables only point to things that the model owns.
    IdTable<Material*> materials;
    IdTable<Layer*> layers;  ///< Null for the default layer.
    IdTable<Definition*> definitions;
};

}  // namespace

void ReadZipContainer(std::string_view bytes, Model& model) {
    ZipReader(bytes, model).Read();
}

}  // namespace skp
