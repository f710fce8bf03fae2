/*
 * Steps over cameras, rendering options, annotations, scenes, styles and the trailer, keeping a
 * few values and counts on the way. Sizes follow from a class's schema, the file's version, or
 * flags and types read just before, and a method has to consume exactly the bytes of its object,
 * or the next read starts in the wrong place. ReadBody comes here through SkipBody for classes
 * that get no index. Pointers are followed rather than skipped, because the first one to an object
 * brings its body with it.
 */
#include <algorithm>

#include "platform/sketchup/file/ArchiveReader.h"
#include "platform/sketchup/file/Fields.h"
#include "platform/sketchup/file/SkpFile.h"

namespace skp {
namespace {

// The sizes of fields to skip.
constexpr size_t flag = 1, u32 = 4, rgba = 4, f64 = 8, vec = 24;
constexpr size_t axes = 4 * vec;

// Types 8, 13 and above 14 are refused, as a guessed size would shift whatever is read after the
// value.
size_t StyleValueSize(uint32_t type) {
    switch (type) {
        case 0:
            return 0;
        case 1:
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
        case 5:
        case 6:
        case 14:
            return u32;
        case 7:
            return f64;
        case 9:
        case 10:
        case 11:
            return vec;
        case 12:
            return 16 * f64;
        default:
            Damaged("a style value is of an unknown type");
    }
}

}  // namespace

// A camera gets no index, so it is left in `lastCamera`. Whoever wants it must take it at once,
// since the next camera, such as a thumbnail's or a scene's, overwrites it.
void ArchiveReader::ReadCamera() {
    lastCamera = {.eye = in.Vec(), .target = in.Vec(), .up = in.Vec()};
    in.Skip(2 * f64);
    lastCamera.perspective = in.Bool();
    lastCamera.fieldOfView = in.F64();
    lastCamera.height = in.F64();
    in.Skip(vec + f64 + 2 * flag);
    in.SkipString();
    in.Skip(f64 + flag + 3 * f64);
}

// Answers whether profiles are drawn.
bool ArchiveReader::ReadRendering() {
    const uint32_t schema = in.Schema(Class::RenderingOptions);
    // Gives `size` from schema `first` on and 0 before. For schema 36 the second skip below comes
    // to 138 + 8 + 19 = 165 bytes, and for 33, whose extra flag no other schema has, to 139.
    const auto from = [&](uint32_t first, size_t size) { return schema >= first ? size : 0; };

    ReadEntity();
    in.Skip(40 + from(38, flag));
    const bool profiles = in.Bool();
    in.Skip(138 + (schema == 33 ? flag : 0) + from(35, f64) + from(36, 3 * flag + 2 * f64) + from(37, rgba + flag) +
            from(39, flag));
    return profiles;
}

// The model is whole by now, so a layout that we misjudge here costs only the counts. A file that was cut off is
// another matter.
void ArchiveReader::ReadTrailer() {
    try {
        SkipTrailer();
    } catch (const FormatError&) {
        if (in.IsExhausted()) throw;
    }
}

void ArchiveReader::SkipTrailer() {
    const uint32_t schema = in.Schema(Class::SketchUpModel);
    const auto readManager = [&](Class id) {
        ReadEntity();
        return ReadObjects(id);
    };

    SkipShadow();
    // Scenes are counted once their list is read whole, so a failure further on in the trailer
    // leaves this count in place.
    CountUncarried(model, Uncarried::Scene, readManager(Class::ViewPage));
    ReadAny();
    SkipDrawing();
    in.Skip(axes + 16 * u32);
    // From schema 21 on, ReadHeader has taken the options already.
    if (schema < 21) ReadOptions();

    SkipAnnotationDefaults();
    readManager(Class::SkFont);
    if (schema >= 29) readManager(Class::CustomLineStyle);
    ReadObject(Class::BackgroundImage);

    const size_t styles = readManager(Class::SkpStyle);
    CountStyles(model, styles);
    if (styles > 0) {
        ReadObject(Class::SkpStyle);
        ReadObject(Class::SkpStyle);
        in.Skip(flag);
    }
    readManager(Class::Watermark);

    if (schema >= 20) in.Skip(u32);
    if (schema >= 22) in.Skip(flag);
    if (schema >= 24) ReadObjects(Class::SchemaZipFile);
    if (version >= 18) in.Skip(u32);
}

void ArchiveReader::SkipAnnotationDefaults() {
    ReadEntity();
    in.Skip(u32);
    ReadObject(Class::SkFont);
    in.Skip(6 * flag + 6 * u32 + 3 * rgba + 2 * f64);

    ReadEntity();
    ReadObject(Class::SkFont);
    in.Skip(2 * flag + 3 * u32 + 2 * rgba);
    ReadObject(Class::SkFont);
}

void ArchiveReader::SkipBody(Class id) {
    switch (id) {
        case Class::Text:
            return SkipText();
        case Class::DimensionLinear:
        case Class::DimensionRadial:
            return SkipDimension(id);
        case Class::SectionPlane:
            return SkipSectionPlane();
        case Class::LayerGroup:
            return SkipLayerGroup();
        case Class::ViewPage:
            return SkipScene();
        case Class::SkpStyle:
            return SkipStyle();
        case Class::CustomLineStyle:
            return SkipLineStyle();
        case Class::BackgroundImage:
            return SkipBackgroundImage();
        case Class::Watermark:
            return SkipWatermark();
        case Class::ConstructionPoint:
            SkipDrawing();
            return in.Skip(2 * vec + flag);
        case Class::ConstructionLine:
            SkipDrawing();
            return in.Skip(8 * f64 + u32);
        case Class::Polyline3d:
            SkipDrawing();
            return in.SkipList(vec);
        case Class::Relationship:
            ReadEntity();
            ReadAny();
            ReadAny();
            return;
        case Class::Thumbnail:
            ReadEntity();
            ReadObject(Class::Camera);
            ReadObject(Class::Dib);
            return;
        case Class::SkFont:
            ReadEntity();
            in.SkipString();
            return in.Skip(3 * flag + u32 + f64);
        case Class::SchemaZipFile:
            in.SkipString();
            in.SkipString();
            return in.Skip(in.U32());
        default:
            Damaged("an object is out of place");
    }
}

// The results are dropped, but both calls may bring in materials and layers that later pointers
// refer to.
void ArchiveReader::SkipDrawing() {
    ReadEntity();
    ReadDrawing();
}

// Form 0 has one pointer and one list, forms 1 to 3 have two pointers and one list, and from 4 on
// there are two of each.
void ArchiveReader::SkipAnchor() {
    in.Skip(u32);
    const uint32_t form = in.U32();
    in.Skip(vec);
    ReadAny();
    if (form > 0) ReadAny();
    ReadObjects();
    if (form > 3) ReadObjects();
}

void ArchiveReader::SkipText() {
    SkipDrawing();
    ReadObject(Class::SkFont);
    in.Skip(2 * f64);
    SkipAnchor();
    in.Skip(2 * vec + 3 * u32 + 3 * flag);
    in.SkipString();
    in.Skip(flag + u32);
}

void ArchiveReader::SkipDimension(Class id) {
    SkipDrawing();
    in.SkipString();
    ReadObject(Class::SkFont);
    in.Skip(flag + u32);
    if (id == Class::DimensionLinear) {
        SkipAnchor();
        SkipAnchor();
        in.Skip(2 * vec + 2 * u32 + 2 * f64);
    } else {
        const Slot curve = ReadAny();
        in.Skip(2 * f64 + flag + (curve ? 0 : sizeof(Arc)));
    }
}

void ArchiveReader::SkipSectionPlane() {
    SkipDrawing();
    in.Skip(4 * f64);
    // The version alone does not tell whether the two strings are there, so the next bytes are
    // checked for the mark of a string.
    if (version >= 18 && in.Sees(stringMark)) {
        in.SkipString();
        in.SkipString();
    }
}

void ArchiveReader::SkipLayerGroup() {
    ReadEntity();
    in.SkipString();
    ReadObjects();
    ReadObjects();
    // Schema 1 has no flags and each later one adds one, so 3 skips two. The maximum keeps schema
    // 0 from wrapping around to a huge size.
    in.Skip((std::max(in.Schema(Class::LayerGroup), 1u) - 1) * flag);
}

void ArchiveReader::SkipShadow() {
    ReadEntity();
    in.Skip(u32 + flag);
    in.SkipString();
    in.SkipString();
    in.Skip(3 * f64 + vec + 5 * flag + 2 * u32);
}

void ArchiveReader::SkipScene() {
    enum : uint32_t { camera = 1, style = 2, shadow = 4, axesPlace = 8, hidden = 16, hiddenLayers = 32, sections = 64 };

    ReadEntity();
    in.SkipString();
    in.SkipString();
    // The bits tell which parts follow, in ascending order: 5 means a camera, then a shadow with
    // its flag, and neither style nor lists.
    const uint32_t saved = in.U32();
    if (saved & camera) ReadObject(Class::Camera);
    if (saved & style) {
        ReadRendering();
        ReadAny();
    }
    if (saved & shadow) {
        SkipShadow();
        in.Skip(flag);
    }
    if (saved & axesPlace) {
        SkipDrawing();
        in.Skip(axes + flag);
    }
    for (const uint32_t list : {hidden, hiddenLayers, sections}) {
        if (saved & list) ReadObjects();
    }
    in.Skip(flag + 2 * f64);
    ReadAny();
    if (in.Schema(Class::ViewPage) >= 12) {
        in.Skip(flag);
        // The second flag is there only if the first is set, which the short circuit of &&
        // respects; size and bytes follow only after both.
        if (in.Bool() && in.Bool()) in.Skip(in.U32());  // Its thumbnail.
    }
}

void ArchiveReader::SkipStyle() {
    ReadEntity();
    in.Skip(sizeof(Definition::Guid));
    in.SkipString();
    in.Skip(u32);
    in.SkipString();
    in.SkipString();
    in.List([&] { SkipStyleItem(); });
}

// The key decides the layout. Apart from two special keys, an item is key, number, type and value,
// so one of type 7 takes 4 + 4 + 4 + 8 = 20 bytes.
void ArchiveReader::SkipStyleItem() {
    const uint32_t key = in.U32();
    if (key == StyleKey::watermarks) {
        ReadObjects(Class::Watermark);
    } else if (key == StyleKey::strokes) {
        in.Skip(in.U32() >= 2 ? 16 : 8);
        in.Skip(3 * u32 + flag);
        in.SkipList(u32);
        ReadObjects();
    } else {
        in.Skip(u32);
        in.Skip(StyleValueSize(in.U32()));
    }
}

// Schema 1 has two entities, one string and 10 bytes; 2 has two entities, two strings and 24
// bytes; 3 drops the second entity, and 4 shortens the rest to 21 bytes.
void ArchiveReader::SkipLineStyle() {
    const uint32_t schema = in.Schema(Class::CustomLineStyle);
    ReadEntity();
    if (schema < 3) ReadEntity();
    in.SkipString();
    if (schema == 1) return in.Skip(2 + 8);
    in.SkipString();
    in.Skip(schema < 4 ? 24 : 21);
}

void ArchiveReader::SkipBackgroundImage() {
    ReadEntity();
    in.SkipString();
    in.Skip(u32);
    ReadObject(Class::Dib);
    in.Skip(4 * u32 + flag + f64);
    in.SkipList(vec);
    in.Skip(4 * f64 + u32);
}

void ArchiveReader::SkipWatermark() {
    ReadEntity();
    in.Skip(flag);
    in.SkipString();
    in.Skip(2 * u32 + 5 * flag + 2 * f64);
    in.SkipString();
    ReadObject(Class::Dib);
}

}  // namespace skp
