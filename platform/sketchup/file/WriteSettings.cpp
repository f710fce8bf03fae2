/*
 * Writes the settings that say how a model is shown: a camera, the rendering options and the
 * trailer. Nearly all values are constants; the camera, the switch for profiles and the identifier
 * of the style come from the caller. Style items carry keys, but the other fields are known by
 * their position alone, so the order of the calls and of their arguments is part of the format.
 */
#include "platform/sketchup/file/WriteSettings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "platform/sketchup/file/Fields.h"
#include "platform/sketchup/file/WriteGeometry.h"
#include "platform/sketchup/model/Hierarchy.h"

namespace skp {
namespace {

// Turns degrees into radians: 20 * degree is about 0.349.
constexpr double degree = std::numbers::pi / 180;

constexpr Color black{0, 0, 0}, white{0xFF, 0xFF, 0xFF}, red{0xFF, 0, 0}, unset{0, 0, 0, 0};
constexpr Color selection{0, 0x01, 0xFF}, backFace{0xAB, 0xB0, 0xCC}, dimensionGrey{0x40, 0x40, 0x40};
constexpr Color sky{0xBD, 0xD1, 0xD0}, ground{0xD2, 0xD0, 0xB9};
constexpr Color activeSection{0xFF, 0x87, 0}, inactiveSection{0x70, 0x69, 0x61};

// Stands for a list without entries, which is written as a count of 0.
struct Watermarks {};

struct StyleItem {
    uint32_t key;
    // The alternative decides which number StyleValueWriter puts before the value.
    std::variant<bool, int32_t, Color, double, Watermarks> value;
};

// Puts two numbers before a plain value, the second of which tells its type: 1 for a bool, 4 for
// an integer, 5 for a colour and 7 for a double. Watermarks get neither, only their count.
struct StyleValueWriter {
    void operator()(bool value) const { out.Put(1, 1, value); }
    void operator()(int32_t value) const { out.Put(1, 4, value); }
    void operator()(Color value) const { out.Put(1, 5, value); }
    void operator()(double value) const { out.Put(1, 7, value); }
    void operator()(Watermarks) const { out.Count(0); }

    ObjectWriter& out;
};

// It has to agree with `WriteRendering`.
Slot WriteStyle(ObjectWriter& out, bool drawProfiles, const Definition::Guid& guid) {
    // The spelling of a literal picks its type in the file. The 1.0 of item 8001 is stored as a
    // double and written with type 7; a plain 1 would become an int32_t with type 4, and true a
    // bool with type 1.
    const StyleItem items[] = {{1000, 1},
                               {1001, 0},
                               {1002, 1},
                               {1004, false},
                               {1005, 3},
                               {StyleKey::profiles, drawProfiles},
                               {1007, 3},
                               {1008, false},
                               {1009, 4},
                               {1010, false},
                               {1011, 9},
                               {1012, false},
                               {1014, black},
                               {1015, false},
                               {2001, 2},
                               {2002, white},
                               {2003, backFace},
                               {2004, false},
                               {2005, true},
                               {2006, 0},
                               {2007, true},
                               {2008, 0.5},
                               {4000, white},
                               {4001, sky},
                               {4002, false},
                               {4003, ground},
                               {4004, false},
                               {4005, 50},
                               {4006, true},
                               {5000, true},
                               {StyleKey::watermarks, Watermarks{}},
                               {7000, selection},
                               {7001, red},
                               {7002, black},
                               {7003, activeSection},
                               {7004, inactiveSection},
                               {7005, black},
                               {7008, true},
                               {7010, false},
                               {7011, false},
                               {7012, false},
                               {7013, 3},
                               {7014, 3},
                               {8000, true},
                               {8001, 1.0},
                               {8002, true},
                               {8003, 0.8}};

    const Slot slot = out.New(Class::SkpStyle);
    out.Put(plainEntity, guid, "", 3, "Default Style", "");
    // Taken from the array, so the count stays right when items are added or removed.
    out.Count(std::size(items));
    for (const auto& [key, value] : items) {
        out.Put(key);
        std::visit(StyleValueWriter{out}, value);
    }
    return slot;
}

void WriteStyles(ObjectWriter& out, bool drawProfiles, const Definition::Guid& guid) {
    out.Put(plainEntity, 1);
    // The argument is evaluated first, so the whole style is written before the pointer that
    // refers to it.
    out.Refer(WriteStyle(out, drawProfiles, guid));
    // This one is a full second object with the same identifier. Its slot is dropped, as nothing
    // refers to it.
    WriteStyle(out, drawProfiles, guid);  // The working copy.
    out.Put(false);
}

void WriteShadow(ObjectWriter& out) {
    // The longitude comes before the latitude.
    out.Put(plainEntity, 1024666200, false, "Boulder (CO)", "USA", -105.283, 40.017, -7.0);
    out.Put(double3{0, 1, 0}, false, true, true, false, 80, 20, false);
}

void WriteAxes(ObjectWriter& out) {
    out.Put(plainEntity);
    // The defaults mean no material, no flags given and the default layer.
    WriteDrawing(out);
    out.Put(double3{}, Matrix3{});
}

void WriteAnnotationDefaults(ObjectWriter& out) {
    // Dimensions.
    out.Put(plainEntity, 0);
    // The font is introduced here, inside the dimension settings. The texts and the list of fonts
    // only refer to its slot, so they have to come later.
    const Slot font = out.New(Class::SkFont);
    out.Put(plainEntity, "Tahoma", false, false, 12, false, 10.0);
    out.Put(false, true, 5, 10, 1, 3, 10, false, red, true, false, 0.6, false, 10.0, dimensionGrey, unset, 1);

    // Texts.
    out.Put(plainEntity);
    out.Refer(font);
    out.Put(2, 1, false, 3, true, black, black);
    out.Refer(font);

    // The list of fonts.
    out.Put(plainEntity, 1);
    out.Refer(font);
}

// Fits the sphere around the box into the view. A sphere of radius r touches a cone of half angle
// a when its centre is r / sin(a) from the tip. For a cube with sides of 100 the radius is 86.6,
// so a field of view of 30 degrees would put the eye 1.1 * 86.6 / sin(15°), or about 368, away.
Camera LookAt(const Box& box) {
    constexpr double margin = 1.1;
    const double3 towardsEye = double3{1, -2, 1}.Normalized();
    // Before scaling this is (2, 1, 0), level and at right angles to the view. The up vector below
    // is the cross product of two perpendicular unit vectors, so it has length 1 already.
    const double3 right = double3{0, 0, 1}.Cross(towardsEye).Normalized();
    // The lower limit keeps the eye apart from the target when the box is a single point.
    const double radius = std::max((box.max - box.min).Length() / 2, 0.01);

    Camera camera;
    camera.target = (box.min + box.max) / 2;
    camera.eye = camera.target + towardsEye * (margin * radius / std::sin(camera.fieldOfView / 2 * degree));
    camera.up = towardsEye.Cross(right);
    return camera;
}

}  // namespace

void WriteCamera(ObjectWriter& out, const Camera& camera) {
    constexpr double nearest = 1, farthest = 1000;
    out.New(Class::Camera);
    out.Put(camera.eye, camera.target, camera.up, nearest, farthest, camera.perspective, camera.fieldOfView,
            camera.height);
    out.Put(double3{}, 0.0, true, false, "", 0.0, false, 1.0, 0.0, 0.0);
}

Camera CameraOf(const Model& model) {
    // A camera of the model's own is returned as it is, without passing through UsableCamera.
    if (model.camera) return *model.camera;
    constexpr Box room{{0, 0, 0}, {100, 100, 100}};
    // The room stands in twice: for a model without bounds, and when UsableCamera gives nothing
    // for the view of the real bounds.
    return UsableCamera(LookAt(BoundsOf(model.root).value_or(room))).value_or(LookAt(room));
}

// Nothing here names its field, so an argument added, dropped or moved changes the meaning of
// those after it. The values shared with WriteStyle, such as the colours and drawProfiles, have to
// be changed in both.
void WriteRendering(ObjectWriter& out, bool drawProfiles) {
    out.Put(plainEntity);
    out.Put(2, false, true, false, 1);                                     // Textured faces, and edges.
    out.Put(white, black, selection, black);                               // Background, edges, selection, guides.
    out.Put(false, false, false, true, 1);                                 // What gives the colours.
    out.Put(false, 3, drawProfiles, 3, false, 4, false, 9, false, false);  // Edge effects and their widths.
    out.Put(0, white, backFace, 0.25, 0.5, false, false);                  // Faces without a material.
    out.Put(false, unset, true, -1.0, -1.0, 1);                            // Fog.
    out.Put(0, true, true, true, false);                                   // Axes, texts, dimensions, guides.
    out.Put(sky, unset, ground, false, false, true, 50);                   // Sky and ground.
    out.Put(activeSection, inactiveSection, black, 3, 3);                  // Sections.
    // This angle is written in radians, whereas a camera's field of view is kept in degrees.
    out.Put(0, true, 20 * degree, true, red, true);                        // Locked things, watermarks.
    out.Put(0.5, false, true, 1.0, true, 0.8);                             // X-ray and photo opacities.
}

// The parts follow each other without marks between them, so their order is fixed. drawProfiles
// has to be the value that WriteRendering was given, or the style would disagree with the
// rendering options.
void WriteTrailer(ObjectWriter& out, bool drawProfiles, const Definition::Guid& styleGuid) {
    WriteShadow(out);
    out.Put(plainEntity, 0, nullPointer);  // No scenes.
    WriteAxes(out);
    out.Put(std::array<uint32_t, 16>{});
    WriteAnnotationDefaults(out);
    out.Put(nullPointer);  // No background image.
    WriteStyles(out, drawProfiles, styleGuid);
    out.Put(plainEntity, 0);  // No watermarks.
    out.Put(0, true);
}

}  // namespace skp
