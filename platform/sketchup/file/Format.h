#pragma once

#include <cstdint>
#include <string_view>

// The constants that reading and writing share.
namespace skp {

inline constexpr std::string_view fileSignature = "SketchUp Model";
inline constexpr std::string_view stringMark = "\xFF\xFE\xFF";
inline constexpr std::string_view versionMapMark{"\xFF\xFF\0\0\x0B\0CVersionMap", 17};
inline constexpr std::string_view versionMapEnd = "End-Of-Version-Map";

/// Classes and objects are numbered together, in order of first appearance. 0 is the null pointer.
using Slot = uint32_t;
inline constexpr Slot firstFreeSlot = 3;

/// How a pointer begins, if not with the slot of a known object.
namespace PointerTag {
inline constexpr uint16_t newClass = 0xFFFF;
inline constexpr uint16_t wide = 0x7FFF;
inline constexpr uint16_t classBit = 0x8000;
inline constexpr uint32_t wideClassBit = 0x8000'0000;
}  // namespace PointerTag

enum class Class : uint8_t {
    ArcCurve,
    AttributeContainer,
    AttributeNamed,
    BackgroundImage,
    Camera,
    ComponentBehavior,
    ComponentDefinition,
    ComponentInstance,
    ConstructionLine,
    ConstructionPoint,
    Curve,
    CustomLineStyle,
    Dib,
    DimensionLinear,
    DimensionRadial,
    Edge,
    EdgeUse,
    Entity,
    Face,
    FaceTextureCoords,
    Group,
    Image,
    Layer,
    LayerGroup,
    LayerManager,
    Loop,
    Material,
    Polyline3d,
    Relationship,
    RenderingOptions,
    SchemaZipFile,
    SectionPlane,
    SkFont,
    SketchUpModel,
    SkpStyle,
    Text,
    Thumbnail,
    Vertex,
    ViewPage,
    Watermark,
    Other,  ///< Never stored as an object, and no layout depends on it.
};

inline constexpr size_t classCount = static_cast<size_t>(Class::Other) + 1;

struct ClassInfo {
    std::string_view name;
    Class id;
    uint16_t schema;
};

/// The version map of SketchUp 8, in its order.
inline constexpr ClassInfo version8Classes[] = {
    {"CArcCurve", Class::ArcCurve, 1},
    {"CAttribute", Class::Other, 0},
    {"CAttributeContainer", Class::AttributeContainer, 0},
    {"CAttributeNamed", Class::AttributeNamed, 1},
    {"CBackgroundImage", Class::BackgroundImage, 10},
    {"CCamera", Class::Camera, 5},
    {"CComponent", Class::Other, 11},
    {"CComponentBehavior", Class::ComponentBehavior, 5},
    {"CComponentDefinition", Class::ComponentDefinition, 10},
    {"CComponentInstance", Class::ComponentInstance, 4},
    {"CConstructionGeometry", Class::Other, 0},
    {"CConstructionLine", Class::ConstructionLine, 1},
    {"CConstructionPoint", Class::ConstructionPoint, 0},
    {"CCurve", Class::Curve, 4},
    {"CDefinitionList", Class::Other, 0},
    {"CDib", Class::Dib, 3},
    {"CDimension", Class::Other, 1},
    {"CDimensionLinear", Class::DimensionLinear, 6},
    {"CDimensionRadial", Class::DimensionRadial, 2},
    {"CDimensionStyle", Class::Other, 4},
    {"CDrawingElement", Class::Other, 9},
    {"CEdge", Class::Edge, 2},
    {"CEdgeUse", Class::EdgeUse, 1},
    {"CEntity", Class::Entity, 3},
    {"CFace", Class::Face, 3},
    {"CFaceTextureCoords", Class::FaceTextureCoords, 4},
    {"CFontManager", Class::Other, 0},
    {"CGroup", Class::Group, 1},
    {"CImage", Class::Image, 1},
    {"CLayer", Class::Layer, 2},
    {"CLayerManager", Class::LayerManager, 4},
    {"CLoop", Class::Loop, 1},
    {"CMaterial", Class::Material, 12},
    {"CMaterialManager", Class::Other, 4},
    {"CPageList", Class::Other, 1},
    {"CPolyline3d", Class::Polyline3d, 0},
    {"CRelationship", Class::Relationship, 0},
    {"CRelationshipMap", Class::Other, 0},
    {"CRenderingOptions", Class::RenderingOptions, 36},
    {"CSectionPlane", Class::SectionPlane, 2},
    {"CShadowInfo", Class::Other, 7},
    {"CSkFont", Class::SkFont, 1},
    {"CSketchCS", Class::Other, 0},
    {"CSketchUpModel", Class::SketchUpModel, 22},
    {"CSketchUpPage", Class::Other, 1},
    {"CSkpStyle", Class::SkpStyle, 1},
    {"CSkpStyleManager", Class::Other, 2},
    {"CText", Class::Text, 9},
    {"CTextStyle", Class::Other, 5},
    {"CTexture", Class::Other, 6},
    {"CThumbnail", Class::Thumbnail, 1},
    {"CVertex", Class::Vertex, 0},
    {"CViewPage", Class::ViewPage, 12},
    {"CWatermark", Class::Watermark, 1},
    {"CWatermarkManager", Class::Other, 2},
};

inline constexpr ClassInfo laterClasses[] = {
    {"CCustomLineStyle", Class::CustomLineStyle, 0},
    {"CLayerGroup", Class::LayerGroup, 0},
    {"CSchemaZipFile", Class::SchemaZipFile, 0},
};

/// The type byte of an attribute value.
enum class ValueType : uint8_t {
    Empty = 0,
    Byte = 2,
    Short,
    Int,
    Float,
    Double,
    Bool,
    Color,
    Time,
    String,
    List,
    FirstMeasure,  ///< Lengths, angles and the like, each a double.
    Point = 17,
    Vector,
    Direction,
    Matrix,
};

/// The flags of one side in a face's texture placement.
namespace SideFlag {
inline constexpr uint32_t placed = 1;
inline constexpr uint32_t projected = 2;
}  // namespace SideFlag

/// What a component turns towards.
namespace FacingFlag {
inline constexpr uint8_t camera = 1;
inline constexpr uint8_t sun = 2;
}  // namespace FacingFlag

namespace StyleKey {
inline constexpr uint32_t profiles = 1006;
inline constexpr uint32_t strokes = 1013;
inline constexpr uint32_t watermarks = 5001;
}  // namespace StyleKey

}  // namespace skp
