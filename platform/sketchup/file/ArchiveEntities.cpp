/*
 * Reads attributes, materials, layers and geometry, taking the fields strictly in the order in
 * which they are stored. Apart from images, an object's body opens with ReadEntity, which collects
 * its attributes. Finished objects go into the reader's tables or the draft, and their index there
 * is what the body readers return. A pointer on the way can bring a whole new object with it, so
 * these methods recurse, and moving one read would shift those after it.
 */
#include <bit>

#include "platform/sketchup/file/ArchiveReader.h"
#include "platform/sketchup/file/Fields.h"

namespace skp {

Attributes ArchiveReader::ReadEntity() {
    Attributes attributes;
    ReadAttributes(attributes);
    // Each set bit in the first byte stands for one byte that follows: 0b00000101 skips two, and 0
    // skips none.
    if (in.Schema(Class::Entity) >= 5) in.Skip(std::popcount(in.U8()));  // The persistent ID, without its zero bytes.
    return attributes;
}

void ArchiveReader::ReadAttributes(Attributes& attributes) {
    // A null pointer, or one to a container met before, has no body after it, so the attributes
    // stay as they are.
    if (!in.ReadPointer(Class::AttributeContainer).isNew) return;
    // ReadEntity and this method call each other without passing through Follow, so the depth has
    // to be counted here as well.
    const Descent descent(depth);
    ReadEntity();
    for (Pointer item = in.ReadPointer(); item.slot; item = in.ReadPointer()) {
        Expect(item.id == Class::AttributeNamed || item.id == Class::FaceTextureCoords, "an attribute is unknown");
        if (!item.isNew) continue;
        ReadEntity();
        in.Skip(4);
        if (item.id == Class::AttributeNamed) {
            attributes.dictionaries.push_back(ReadDictionary());
        } else {
            ReadPlacements(attributes);
        }
    }
}

Dictionary ArchiveReader::ReadDictionary() {
    Dictionary dictionary = ReadPairs(in.String());
    if (in.Schema(Class::AttributeNamed) >= 1) in.Skip(4);
    return dictionary;
}

// The pairs end at an empty key, which has no value after it, so an empty dictionary is that key
// alone.
Dictionary ArchiveReader::ReadPairs(std::string name) {
    Dictionary dictionary{std::move(name)};
    for (std::string key = in.String(); !key.empty(); key = in.String()) {
        dictionary.entries.emplace_back(std::move(key), ReadValue(0));
    }
    return dictionary;
}

// `nesting` counts the lists around this value. A list is refused once that reaches
// maxValueNesting, while a plain value is still read at that level, which bounds the recursion.
Value ArchiveReader::ReadValue(int nesting) {
    const auto type = in.Read<ValueType>();
    if (type == ValueType::String) return {in.String()};
    if (type != ValueType::List) return ReadPlainValue(in, type);

    Expect(nesting < maxValueNesting, "values are nested too deeply");
    Value::List list;
    in.List([&] { list.push_back(ReadValue(nesting + 1)); });
    return {std::move(list)};
}

void ArchiveReader::ReadOptions() {
    in.Skip(4);
    Dictionaries options;
    in.List([&] { options.push_back(ReadPairs(in.String())); });
    SetOptions(model, std::move(options));
}

void ArchiveReader::ReadPlacements(Attributes& attributes) {
    struct StoredSide {
        Matrix3 matrix;
        double3 direction;
    };
    constexpr size_t pinSize = 4 * sizeof(double);

    const auto front = in.Read<StoredSide>();
    const auto back = in.Read<StoredSide>();
    in.SkipList(pinSize);
    in.SkipList(pinSize);
    const uint32_t frontFlags = in.U32();
    const uint32_t backFlags = in.U32();
    draft.SetPlacements(attributes, ToPlacement(frontFlags, front.matrix, front.direction),
                        ToPlacement(backFlags, back.matrix, back.direction));
}

// What follows the `Entity` of anything drawn.
Drawing ArchiveReader::ReadDrawing() {
    Drawing drawing{ReadMaterialPointer()};
    // Braces evaluate from left to right, so the flags are read in stored order, which function
    // arguments would not promise.
    drawing.flags = {in.Bool(), in.Bool(), in.Bool(), in.Bool(), in.Bool(), in.Bool()};
    // What `shown` holds at this moment is copied, so the root has to list its layers before
    // anything drawn on them is read.
    if (const Slot layer = ReadObject(Class::Layer)) drawing.layer = layers[IndexOf(layer)].shown;
    return drawing;
}

Material* ArchiveReader::ReadMaterialPointer() {
    const Slot slot = ReadObject(Class::Material);
    return slot ? materials[IndexOf(slot)].get() : nullptr;
}

Index ArchiveReader::ReadMaterial() {
    auto material = std::make_shared<Material>();
    ReadMaterial(*material);
    return Append(materials, std::move(material));
}

void ArchiveReader::ReadMaterial(Material& material) {
    material.dictionaries = ReadEntity().dictionaries;
    material.name = in.String();
    if (in.Bool()) material.texture = ReadTexture();
    in.Skip(1);  // Whether it is internal, which its users tell as well.
    material.color = in.Read<Color>();
    in.SkipString();
    material.type = ToMaterialType(in.U32());
    material.colorize = ToColorize(in.U32());
    material.opacity = ToOpacity(in.F64());
    material.useOpacity = in.Bool();
}

std::shared_ptr<Texture> ArchiveReader::ReadTexture() {
    auto texture = std::make_shared<Texture>();
    texture->dictionaries = ReadEntity().dictionaries;
    if (const Slot slot = ReadObject(Class::Dib)) texture->bitmap = images[IndexOf(slot)];
    // Two reads in one argument list could run in either order and swap the sizes, so the width is
    // read first.
    const double width = in.F64();
    texture->tile = ToTile(width, in.F64());
    texture->fileName = in.String();
    texture->average = in.Read<Color>();
    return texture;
}

Index ArchiveReader::ReadImage() {
    Bitmap image{in.Read<Bitmap::Format>(), std::string(in.Bytes(in.U32()))};
    if (image.format == Bitmap::Format::Jpeg) in.Skip(4);  // Its quality.
    // An empty image still takes an index, with null behind it, so that pointers to it resolve and
    // the texture merely has no bitmap.
    return Append(images, image.bytes.empty() ? nullptr : std::make_shared<Bitmap>(std::move(image)));
}

Index ArchiveReader::ReadLayer() {
    Attributes attributes = ReadEntity();
    auto layer = std::make_shared<Layer>(in.String());
    layer->dictionaries = std::move(attributes.dictionaries);
    layer->hidden = in.Bool();
    ReadMaterial(layer->material);
    in.Skip(4);
    if (in.Schema(Class::Layer) >= 3) ReadAny();
    return Append(layers, {std::move(layer)});
}

Index ArchiveReader::ReadVertex() {
    Attributes attributes = ReadEntity();
    return draft.AddVertex(ReadPosition(in), std::move(attributes));
}

Index ArchiveReader::ReadCurve(bool isArc) {
    Attributes attributes = ReadEntity();
    const bool polygon = in.Bool();
    in.Skip(4);  // The number of its edges.
    return draft.AddCurve(polygon, isArc ? FiniteArc(in.Read<Arc>()) : std::nullopt, std::move(attributes));
}

Index ArchiveReader::ReadEdge() {
    Attributes attributes = ReadEntity();
    const Drawing drawing = ReadDrawing();
    const Index start = IndexOf(ReadObject(Class::Vertex));
    const Index end = IndexOf(ReadObject(Class::Vertex));
    // A curve may be of either class, so the class is checked here, before Follow reads the body.
    // Null is allowed and gives `none`.
    const Pointer curve = in.ReadPointer();
    Expect(!curve.slot || curve.id == Class::Curve || curve.id == Class::ArcCurve, "an edge lies on no curve");
    return draft.AddEdge(start, end, curve.slot ? IndexOf(Follow(curve)) : none, drawing, std::move(attributes));
}

Index ArchiveReader::ReadFace() {
    Attributes attributes = ReadEntity();
    const Drawing drawing = ReadDrawing();
    const auto plane = in.Read<Plane>();
    // ReadLoop puts the loops into the draft, so they must be read before AddFace, which is not
    // given them.
    in.List([&] { ReadLoop(); });
    return draft.AddFace(plane, drawing, ReadMaterialPointer(), std::move(attributes));
}

void ArchiveReader::ReadLoop() {
    const Pointer loop = in.ReadPointer(Class::Loop);
    Expect(loop.isNew, "a loop is missing or shared");
    ReadEntity();
    in.Skip(2);  // Whether it is outer and convex.
    for (Pointer use = in.ReadPointer(Class::EdgeUse); use.slot; use = in.ReadPointer(Class::EdgeUse)) {
        Expect(use.isNew, "an edge use is shared");
        ReadEntity();
        const Index edge = IndexOf(ReadObject(Class::Edge));
        draft.AddUse(edge, in.Bool());
        // The loop has had its slot since its pointer was read, so a use can point back to it
        // before the loop is finished.
        Expect(in.ReadPointer().slot == loop.slot, "an edge use belongs to another loop");
    }
    draft.EndLoop();
}

}  // namespace skp
