#pragma once

#include <cstddef>
#include <cstdint>

enum SUResult {
    SU_ERROR_NONE = 0,
    SU_ERROR_NULL_POINTER_INPUT = 1,
    SU_ERROR_INVALID_INPUT = 2,  ///< A handle that is invalid, of the wrong kind, or of something erased.
    SU_ERROR_NULL_POINTER_OUTPUT = 3,
    SU_ERROR_INVALID_OUTPUT = 4,  ///< A string, typed value or list to be filled was not created first.
    SU_ERROR_INVALID_ARGUMENT = 5,
    SU_ERROR_OUT_OF_RANGE = 6,
    SU_ERROR_SERIALIZATION = 7,  ///< A file cannot be read or written.
    SU_ERROR_GENERIC = 8,
    SU_ERROR_NO_DATA = 9,  ///< An optional value is absent.
    SU_ERROR_OUT_OF_MEMORY = 10,
    SU_ERROR_MODEL_VERSION = 13,  ///< The file was saved by a newer SketchUp.
};

enum SURefType : uint32_t {
    SURefType_Unknown = 0,
    SURefType_AttributeDictionary = 1,
    SURefType_ComponentDefinition = 2,
    SURefType_ComponentInstance = 3,
    SURefType_Edge = 4,
    SURefType_EdgeUse = 5,
    SURefType_Entities = 6,
    SURefType_EntityList = 7,
    SURefType_EntityListIterator = 8,
    SURefType_Face = 9,
    SURefType_GeometryInput,
    SURefType_Group,
    SURefType_Image,
    SURefType_ImageRep,
    SURefType_Layer,
    SURefType_Loop,
    SURefType_LoopInput,
    SURefType_Material,
    SURefType_Model,
    SURefType_String,
    SURefType_Texture,
    SURefType_TypedValue,
    SURefType_Vertex,
    SURefType_DrawingElement = 49,  ///< Any face, edge, instance, group or image.
};

/// A handle: cheap to copy, and invalid when default-constructed.
template <typename Tag>
struct SURef {
    /// Alone it tells any two instances or groups apart, under whichever kind of handle they are seen.
    /// The faces, edges and vertices of a collection share theirs.
    void* ptr = nullptr;
    uint32_t index = 0;
    SURefType type = SURefType_Unknown;

    /// Of a face, edge, vertex, loop or edge use: how often its collection had been emptied when the handle was made;
    /// of a material's texture or an element's dictionary, the like count of its holder. So the handle of something
    /// gone never comes to name what later takes its place: no such count wraps.
    uint64_t generation = 0;

    explicit operator bool() const { return ptr != nullptr; }
    friend bool operator==(const SURef&, const SURef&) = default;
};

using SUAttributeDictionaryRef = SURef<struct SUAttributeDictionaryTag>;
using SUComponentDefinitionRef = SURef<struct SUComponentDefinitionTag>;
using SUComponentInstanceRef = SURef<struct SUComponentInstanceTag>;
using SUDrawingElementRef = SURef<struct SUDrawingElementTag>;
using SUEdgeRef = SURef<struct SUEdgeTag>;
using SUEdgeUseRef = SURef<struct SUEdgeUseTag>;
using SUEntitiesRef = SURef<struct SUEntitiesTag>;
using SUEntityRef = SURef<struct SUEntityTag>;
using SUEntityListRef = SURef<struct SUEntityListTag>;
using SUEntityListIteratorRef = SURef<struct SUEntityListIteratorTag>;
using SUFaceRef = SURef<struct SUFaceTag>;
using SUGeometryInputRef = SURef<struct SUGeometryInputTag>;
using SUGroupRef = SURef<struct SUGroupTag>;
using SUImageRef = SURef<struct SUImageTag>;
using SUImageRepRef = SURef<struct SUImageRepTag>;
using SULayerRef = SURef<struct SULayerTag>;
using SULoopRef = SURef<struct SULoopTag>;
using SULoopInputRef = SURef<struct SULoopInputTag>;
using SUMaterialRef = SURef<struct SUMaterialTag>;
using SUMeshHelperRef = SURef<struct SUMeshHelperTag>;
using SUModelRef = SURef<struct SUModelTag>;
using SUOptionsManagerRef = SURef<struct SUOptionsManagerTag>;
using SUOptionsProviderRef = SURef<struct SUOptionsProviderTag>;
using SURenderingOptionsRef = SURef<struct SURenderingOptionsTag>;
using SUStringRef = SURef<struct SUStringTag>;
using SUTextureRef = SURef<struct SUTextureTag>;
using SUTextureWriterRef = SURef<struct SUTextureWriterTag>;
using SUTypedValueRef = SURef<struct SUTypedValueTag>;
using SUUVHelperRef = SURef<struct SUUVHelperTag>;
using SUVertexRef = SURef<struct SUVertexTag>;

struct SUPoint2D {
    double x = 0, y = 0;
};

struct SUPoint3D {
    double x = 0, y = 0, z = 0;
};

struct SUVector3D {
    double x = 0, y = 0, z = 0;
};

struct SUBoundingBox3D {
    SUPoint3D min, max;
};

/// The texture coordinates are u / q and v / q.
struct SUUVQ {
    double u = 0, v = 0, q = 1;
};

struct SUColor {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

/// Column by column: the translation is values 12 to 14.
struct SUTransformation {
    double values[16] = {};
};

/// Overwrites all of `transform` with a uniform scaling.
SUResult SUTransformationScale(SUTransformation* transform, double scale);

/// The product applies `second` first. It may be one of the factors.
SUResult SUTransformationMultiply(const SUTransformation* first, const SUTransformation* second,
                                  SUTransformation* product);

/// True within 0.0005 radians, whatever the lengths. A vector without length has no direction in common with any.
SUResult SUVector3DIsSameDirectionAs(const SUVector3D* first, const SUVector3D* second, bool* same);

SUResult SUStringCreate(SUStringRef* string);
SUResult SUStringRelease(SUStringRef* string);
SUResult SUStringGetUTF8Length(SUStringRef string, size_t* length);

/// Copies what fits before a terminating zero, which `copied` does not count.
SUResult SUStringGetUTF8(SUStringRef string, size_t capacity, char* bytes, size_t* copied);
