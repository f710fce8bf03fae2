#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sketchup/file/Draft.h"
#include "platform/sketchup/file/ObjectReader.h"
#include "platform/sketchup/model/Model.h"

namespace skp {

/// Reads the container of SketchUp 6 to 2020. Nothing in it gives a length to skip by, so every object has to be
/// walked through, also those that the model does not keep.
class ArchiveReader {
public:
    /// Takes over from `in` after the version, whose major number is `version`.
    ArchiveReader(const ByteReader& in, int version, Model& model) : in(in), version(version), model(model) {}

    /// Fills the model, which is then ready to be linked. Throws `FormatError`.
    void Read();

private:
    using Pointer = ObjectReader::Pointer;

    /// One more level of objects inside objects, for as long as it lives.
    class Descent {
    public:
        explicit Descent(int& depth);
        ~Descent() { --depth; }

    private:
        int& depth;
    };

    struct Component {
        Dictionaries dictionaries;
        std::vector<Slot> entities;
    };

    struct StoredDefinition {
        std::shared_ptr<Definition> definition;
        std::vector<Slot> entities;
    };

    struct StoredInstance {
        std::shared_ptr<Instance> instance;
        Slot definition;
    };

    struct StoredLayer {
        std::shared_ptr<Layer> layer;
        Layer* shown = nullptr;  ///< Null for the default layer, and for the copy of it that each definition has.
    };

    // ArchiveReader.cpp: the file, its pointers and its collections.
    void ReadHeader();
    Slot Follow(Pointer pointer);
    Slot ReadAny() { return Follow(in.ReadPointer()); }
    Slot ReadObject(Class expected) { return Follow(in.ReadPointer(expected)); }
    void ReadObjects();
    size_t ReadObjects(Class expected);
    Index IndexOf(Slot slot);
    Index ReadBody(Class id);
    Component ReadComponent(bool isRoot);
    void ReadLayers(bool isRoot);
    Index ReadDefinition();
    Behavior ReadBehavior();
    Index ReadInstance();
    void Assemble(const std::vector<Slot>& members, Entities& entities);

    // ArchiveEntities.cpp: attributes, materials and geometry.
    Attributes ReadEntity();
    void ReadAttributes(Attributes& attributes);
    Dictionary ReadDictionary();
    Dictionary ReadPairs(std::string name);
    Value ReadValue(int nesting);
    void ReadOptions();
    void ReadPlacements(Attributes& attributes);
    Drawing ReadDrawing();
    Material* ReadMaterialPointer();
    Index ReadMaterial();
    void ReadMaterial(Material& material);
    std::shared_ptr<Texture> ReadTexture();
    Index ReadImage();
    Index ReadLayer();
    Index ReadVertex();
    Index ReadCurve(bool isArc);
    Index ReadEdge();
    Index ReadFace();
    void ReadLoop();

    // ArchiveExtras.cpp: views, annotations and styles, of which next to nothing is kept.
    void ReadCamera();
    bool ReadRendering();
    void ReadTrailer();
    void SkipTrailer();
    void SkipAnnotationDefaults();
    void SkipBody(Class id);
    void SkipDrawing();
    void SkipAnchor();
    void SkipText();
    void SkipDimension(Class id);
    void SkipSectionPlane();
    void SkipLayerGroup();
    void SkipShadow();
    void SkipScene();
    void SkipStyle();
    void SkipStyleItem();
    void SkipLineStyle();
    void SkipBackgroundImage();
    void SkipWatermark();

    ObjectReader in;
    int version;
    Model& model;
    int depth = 0;

    Draft draft;
    std::vector<std::shared_ptr<const Bitmap>> images;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<StoredLayer> layers;
    std::vector<StoredDefinition> definitions;
    std::vector<StoredInstance> instances;
    Camera lastCamera;
};

}  // namespace skp
