/*
 * Reads an FBX 6 mesh and brings its layers, which may follow polygons, vertices or corners, into
 * one order. `ReadLegacyMesh` first checks the corners, because the later steps walk them with
 * `ForEachCorner`. Normals and texture coordinates then come from the first layer that fits and
 * get an index for each corner. Finally, the material and texture numbers of each polygon are
 * folded into a list of distinct looks.
 */
#include "platform/fbx/upgrade/LegacyMesh.h"

#include <algorithm>
#include <map>

namespace Fbx {
namespace {

// `None` must stay first: `LookUp` returns a value-initialized result for an unknown key, which is
// this one.
enum class Mapping { None, AllSame, ByPolygon, ByVertex, ByCorner };

constexpr std::pair<std::string_view, Mapping> mappings[] = {
    {"AllSame", Mapping::AllSame},   {"ByPolygon", Mapping::ByPolygon},     {"ByVertice", Mapping::ByVertex},
    {"ByVertex", Mapping::ByVertex}, {"ByControlPoint", Mapping::ByVertex}, {"ByPolygonVertex", Mapping::ByCorner},
};

/// The material property that each kind of texture layer stands for.
constexpr std::pair<std::string_view, std::string_view> textureLayers[] = {
    {"LayerElementTexture", "DiffuseColor"},
    {"LayerElementDiffuseFactorTextures", "DiffuseFactor"},
    {"LayerElementEmissive_Textures", "EmissiveColor"},
    {"LayerElementEmissiveTextures", "EmissiveColor"},
    {"LayerElementEmissiveFactorTextures", "EmissiveFactor"},
    {"LayerElementAmbientTextures", "AmbientColor"},
    {"LayerElementAmbientFactorTextures", "AmbientFactor"},
    {"LayerElementSpecularTextures", "SpecularColor"},
    {"LayerElementSpecularFactorTextures", "SpecularFactor"},
    {"LayerElementShininessTextures", "ShininessExponent"},
    {"LayerElementShininessExponentTextures", "ShininessExponent"},
    {"LayerElementNormalMapTextures", "NormalMap"},
    {"LayerElementBumpTextures", "Bump"},
    {"LayerElementTransparentTextures", "TransparentColor"},
    {"LayerElementTransparencyFactorTextures", "TransparencyFactor"},
    {"LayerElementReflectionTextures", "ReflectionColor"},
    {"LayerElementReflectionFactorTextures", "ReflectionFactor"},
    {"LayerElementDisplacementTextures", "DisplacementColor"},
};

/// Every layer is looked at for every polygon, so their number must not be up to the file.
constexpr size_t maxLayers = 64;

template <typename Result, size_t count>
Result LookUp(const std::pair<std::string_view, Result> (&table)[count], std::string_view key) {
    const auto row = std::ranges::find(table, key, &std::pair<std::string_view, Result>::first);
    return row == std::end(table) ? Result() : row->second;
}

Mapping MappingOf(const Node& layer) {
    return LookUp(mappings, layer["MappingInformationType"].Text());
}

/// Where a corner stands in each of the orders that a layer may follow.
struct Corner {
    size_t index;
    size_t vertex;
    size_t polygon;

    // With the corners 0, 1, -3, 2, 1, -4, the last one has index 5, vertex 3 and polygon 1. A
    // layer by corner reads entry 5, one by vertex entry 3, one by polygon entry 1, and any other
    // entry 0.
    size_t In(Mapping mapping) const {
        if (mapping == Mapping::ByCorner) return index;
        if (mapping == Mapping::ByVertex) return vertex;
        return mapping == Mapping::ByPolygon ? polygon : 0;
    }
};

template <typename Visit>
void ForEachCorner(const LegacyMesh& mesh, Visit visit) {
    for (size_t index = 0, polygon = 0; const int32_t corner : mesh.corners) {
        // A negative corner ends its polygon and hides its vertex behind flipped bits: -3 is
        // vertex 2. The polygon is counted on only after the visit, so this corner still belongs
        // to it.
        visit(Corner{index++, static_cast<size_t>(corner < 0 ? ~corner : corner), polygon});
        if (corner < 0) ++polygon;
    }
}

/// The layers of one kind, lowest first.
template <typename Predicate>
std::vector<const Node*> Layers(const Node& object, Predicate hasWantedName) {
    std::vector<const Node*> layers;
    for (const Node& child : object.children) {
        if (layers.size() < maxLayers && hasWantedName(child.name)) layers.push_back(&child);
    }
    // Stable, so layers with the same number stay in file order. The pointers lead into `object`,
    // which must outlive them.
    std::ranges::stable_sort(layers, {}, [](const Node* layer) { return layer->At(0).Integer(); });
    return layers;
}

/// Some exporters state one of the two orders and write the other.
Mapping ActualMapping(Mapping stated, size_t count, const LegacyMesh& mesh) {
    // For a cube of 8 vertices and 24 corners, 24 entries stated by vertex are taken by corner,
    // and 8 stated by corner are taken by vertex. Any other count leaves the stated mapping as it
    // is.
    const bool fitsVertices = count == mesh.vertices.size() / 3;
    const bool fitsCorners = count == mesh.corners.size();
    if (stated == Mapping::ByVertex && !fitsVertices && fitsCorners) return Mapping::ByCorner;
    if (stated == Mapping::ByCorner && fitsVertices && count < mesh.corners.size()) return Mapping::ByVertex;
    return stated;
}

struct CornerLayerKind {
    std::string_view valuesKey;
    std::string_view indicesKey;
    size_t components;
    bool mayHaveGaps;  ///< Unmapped polygons are common, but a normal of zero would spoil the shading.
};

constexpr CornerLayerKind normalLayer{"Normals", "NormalsIndex", 3, false};
constexpr CornerLayerKind uvLayer{"UV", "UVIndex", 2, true};

std::optional<CornerData> ReadCornerLayer(const Node& layer, const CornerLayerKind& kind, const LegacyMesh& mesh) {
    CornerData data{layer["Name"].Text(), layer[kind.valuesKey].Reals(), {}};
    const size_t valueCount = data.values.size() / kind.components;
    std::vector<int32_t> indirection;
    if (layer["ReferenceInformationType"].Text() != "Direct") indirection = layer[kind.indicesKey].Integers();
    // The mapping addresses the indices if there are any, otherwise the values themselves, so this
    // is the count that has to fit the mesh.
    const size_t count = indirection.empty() ? valueCount : indirection.size();
    const Mapping mapping = ActualMapping(MappingOf(layer), count, mesh);
    if (mapping == Mapping::None || valueCount == 0) return std::nullopt;

    bool hasGaps = false;
    data.indices.reserve(mesh.corners.size());
    ForEachCorner(mesh, [&](const Corner& corner) {
        size_t index = corner.In(mapping);
        // A place past the end of the index list counts as a gap. So does a negative index, which
        // the cast turns into a huge number.
        if (!indirection.empty()) index = index < count ? static_cast<size_t>(indirection[index]) : valueCount;
        hasGaps |= index >= valueCount;
        // Gaps get the index just past the last value, where a zero value is appended below.
        data.indices.push_back(static_cast<int32_t>(std::min(index, valueCount)));
    });
    if (hasGaps && !kind.mayHaveGaps) return std::nullopt;
    // Drops an incomplete last value, so that the zeros land at index `valueCount`. Eleven reals
    // of texture coordinates are cut to 10, five values, and with gaps grow to 12, where index 5
    // is the zero one.
    data.values.resize(valueCount * kind.components);
    if (hasGaps) data.values.resize(data.values.size() + kind.components, 0);
    return data;
}

template <typename Predicate>
std::optional<CornerData> ReadFirstUsable(const Node& object, Predicate hasWantedName, const CornerLayerKind& kind,
                                          const LegacyMesh& mesh) {
    // Lower layers are tried first; one with an unknown mapping, no values or forbidden gaps gives
    // way to the next.
    for (const Node* layer : Layers(object, hasWantedName)) {
        if (auto data = ReadCornerLayer(*layer, kind, mesh)) return data;
    }
    return std::nullopt;
}

/// A layer that names a material or a texture for each polygon. Its numbers are indices whatever its reference mode.
class IndexLayer {
public:
    IndexLayer(const Node& layer, std::string_view key, int32_t fallback)
        : mapping(MappingOf(layer)), indices(layer[key].Integers()), fallback(fallback) {}

    int32_t At(const Corner& corner) const {
        // Also keeps `size() - 1` below from wrapping around.
        if (indices.empty()) return fallback;
        // A list that is too short is most often a single number meant for all.
        return indices[std::min(corner.In(mapping), indices.size() - 1)];
    }

private:
    Mapping mapping;
    std::vector<int32_t> indices;
    int32_t fallback;
};

void ReadLooks(const Node& object, LegacyMesh& mesh) {
    constexpr int32_t noTexture = -1;
    // The material layer is first, so texture layer `i` is at `i + 1` here while its property is
    // at `i`. Without material numbers, every polygon gets material 0.
    std::vector<IndexLayer> layers{{object["LayerElementMaterial"], "Materials", 0}};
    std::vector<std::string_view> properties;
    for (const Node* layer : Layers(object, [](auto name) { return !LookUp(textureLayers, name).empty(); })) {
        // The fallback applies to a layer without numbers: one that covers the whole mesh then
        // means the first texture, any other means none.
        layers.emplace_back(*layer, "TextureId", MappingOf(*layer) == Mapping::AllSame ? 0 : noTexture);
        properties.push_back(LookUp(textureLayers, layer->name));
    }
    mesh.hasTextureLayers = !properties.empty();

    std::map<std::vector<int32_t>, int32_t> known;
    std::vector<int32_t> indices(layers.size());
    ForEachCorner(mesh, [&](const Corner& corner) {
        // A polygon's first corner settles its look, even for a layer by vertex or corner; the
        // remaining ones end here.
        if (corner.polygon < mesh.polygonLooks.size()) return;
        std::ranges::transform(layers, indices.begin(), [&](const IndexLayer& layer) { return layer.At(corner); });
        // The new entry stores the position that the look is about to get. Polygons with the
        // numbers (0, 2), (1, 2) and (0, 2) give two looks and the `polygonLooks` 0, 1, 0.
        const auto [entry, isNew] = known.try_emplace(indices, static_cast<int32_t>(mesh.looks.size()));
        mesh.polygonLooks.push_back(entry->second);
        if (!isNew) return;
        Look& look = mesh.looks.emplace_back(Look{indices.front(), {}});
        for (size_t i = 0; i < properties.size(); ++i) look.textures.push_back({properties[i], indices[i + 1]});
    });
}

}  // namespace

LegacyMesh ReadLegacyMesh(const Node& object) {
    LegacyMesh mesh;
    mesh.vertices = object["Vertices"].Reals();
    mesh.vertices.resize(mesh.vertices.size() / 3 * 3);
    mesh.corners = object["PolygonVertexIndex"].Integers();
    // Closes a last polygon that was left open, so that every polygon ends with a negative corner:
    // 2 becomes -3.
    if (!mesh.corners.empty() && mesh.corners.back() >= 0) mesh.corners.back() = ~mesh.corners.back();
    // Users of the mesh can index `vertices` by corner without a check of their own, since an
    // index out of range throws here.
    ForEachCorner(mesh, [&](const Corner& corner) {
        if (corner.vertex >= mesh.vertices.size() / 3) throw FormatError("a polygon uses a vertex that is not there");
    });

    const auto isNormalLayer = [](std::string_view name) { return name == "LayerElementNormal"; };
    const auto isDiffuseUvLayer = [](std::string_view name) { return name == "LayerElementUV"; };
    const auto isAnyUvLayer = [](std::string_view name) { return name.ends_with("UV"); };
    mesh.normals = ReadFirstUsable(object, isNormalLayer, normalLayer, mesh);
    mesh.uvs = ReadFirstUsable(object, isDiffuseUvLayer, uvLayer, mesh);
    // Layers for other uses, whose names merely end in "UV", count only when no diffuse one is
    // usable.
    if (!mesh.uvs) mesh.uvs = ReadFirstUsable(object, isAnyUvLayer, uvLayer, mesh);
    ReadLooks(object, mesh);
    return mesh;
}

}  // namespace Fbx
