#include "platform/fbx/Check.h"

#include <cmath>
#include <unordered_set>

#include "platform/fbx/Base64.h"

namespace Fbx {
namespace {

/// Assimp frees an embedded file twice when it cannot decode it.
void CheckContent(const Node& video) {
    if (video.encoding != Encoding::Ascii) return;
    ValueReader pieces(video["Content"]);
    while (const std::optional<Value> piece = pieces.Next()) {
        if (!IsBase64(piece->Text())) throw FormatError("an embedded file is damaged");
    }
}

/// Assimp turns the properties of a model into metadata, and aborts on the types that metadata cannot hold.
void CheckProperties(const Node& model) {
    for (const Node& property : model["Properties70"].children) {
        if (const std::string_view type = property.Text(1); type == "KTime" || type == "ColorAndAlpha") {
            throw FormatError("a model has a property of the unsupported type " + std::string(type));
        }
    }
}

/// Assimp reads beyond its tables when a layer that claims to follow the vertices has an index for each corner.
void CheckIndicesByVertex(const Node& layer, const Node& geometry) {
    for (const Node& indices : layer.children) {
        if (!indices.name.ends_with("Index")) continue;
        const size_t count = indices.StatedArraySize();
        if (count == geometry["PolygonVertexIndex"].StatedArraySize() &&
            count > geometry["Vertices"].StatedArraySize() / 3) {
            throw FormatError("a layer does not fit its mesh");
        }
    }
}

void CheckLayers(const Node& geometry) {
    for (const Node& layer : geometry.children) {
        if (layer.name == "Layer" && !layer.At(0).type) throw FormatError("a layer has no number");
        if (layer["MappingInformationType"].Text() == "ByVertice" &&
            layer["ReferenceInformationType"].Text() == "IndexToDirect") {
            CheckIndicesByVertex(layer, geometry);
        }
    }
}

/// Assimp cuts an animated turn into half turns, and never gets through one so large that they are lost in rounding.
void CheckTurns(const Node& document) {
    constexpr double maxDegrees = 1e8;
    std::unordered_set<int64_t> rotations;
    std::unordered_set<int64_t> curves;
    const std::vector<Node>& connections = document["Connections"].children;
    for (const Node& connection : connections) {
        if (connection.Text(3) == "Lcl Rotation") rotations.insert(connection.At(1).Integer());
    }
    if (rotations.empty()) return;
    for (const Node& connection : connections) {
        if (rotations.contains(connection.At(2).Integer())) curves.insert(connection.At(1).Integer());
    }
    for (const Node& curve : document["Objects"].children) {
        if (!curves.contains(curve.At(0).Integer())) continue;
        for (const double degrees : curve["KeyValueFloat"].Reals()) {
            if (std::abs(degrees) > maxDegrees) throw FormatError("an animation turns without end");
        }
    }
}

void CheckArraySizes(const Node& parent) {
    for (const Node& node : parent.children) {
        node.StatedArraySize();
        CheckArraySizes(node);
    }
}

}  // namespace

void CheckSafeForAssimp(const Node& document) {
    CheckArraySizes(document);
    CheckTurns(document);
    CheckConnections(document);
    for (const Node& object : document["Objects"].children) {
        if (object.name == "Video") CheckContent(object);
        if (object.name == "Model") CheckProperties(object);
        if (object.name == "Geometry") CheckLayers(object);
    }
}

}  // namespace Fbx
