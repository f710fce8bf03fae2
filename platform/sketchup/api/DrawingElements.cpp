#include "platform/sketchup/api/Handles.h"

using namespace skp;
using namespace skp::api;

namespace {

/// A material or a layer of a face or an edge, which names it through its collection's palette.
template <typename T>
struct PaletteSlot {
    Palette<T>& palette;
    Index& index;

    T* Get() const { return palette[index]; }
    void Set(T* item) const { index = palette.IndexOf(item); }
};

/// The same of an instance, which may be in no collection yet.
template <typename T>
struct PointerSlot {
    std::shared_ptr<T>& pointer;

    T* Get() const { return pointer.get(); }
    void Set(T* item) const { pointer = item ? item->shared_from_this() : nullptr; }
};

/// What faces, edges and instances have in common.
template <template <typename> typename Slot>
struct Drawing {
    DrawingFlags& flags;
    Slot<Material> material;
    Slot<Layer> layer;
    const Entities* parent;
};

template <typename Visit>
SUResult WithDrawing(SUDrawingElementRef ref, Visit visit) {
    return Call([&] {
        if (ref.type == SURefType_Face) {
            const auto [entities, face] = ResolveFace(ref);
            return visit(Drawing<PaletteSlot>{
                face.flags, {entities.materials, face.front.material}, {entities.layers, face.layer}, &entities});
        }
        if (ref.type == SURefType_Edge) {
            const auto [entities, edge] = ResolveEdge(ref);
            return visit(Drawing<PaletteSlot>{
                edge.flags, {entities.materials, edge.material}, {entities.layers, edge.layer}, &entities});
        }
        Instance& instance = ResolveInstance(ref);
        return visit(Drawing<PointerSlot>{instance.flags, {instance.material}, {instance.layer}, instance.parent});
    });
}

Layer* DefaultLayer(const Entities* entities) {
    return entities && entities->model ? entities->model->layers.front().get() : nullptr;
}

}  // namespace

SUResult SUDrawingElementGetHidden(SUDrawingElementRef element, bool* hidden) {
    return WithDrawing(element, [&](const auto& drawing) { Out(hidden) = drawing.flags.hidden; });
}

SUResult SUDrawingElementSetHidden(SUDrawingElementRef element, bool hidden) {
    return WithDrawing(element, [&](const auto& drawing) { drawing.flags.hidden = hidden; });
}

SUResult SUDrawingElementGetLayer(SUDrawingElementRef element, SULayerRef* layer) {
    return WithDrawing(element, [&](const auto& drawing) {
        Layer* own = drawing.layer.Get();
        return OutIfAny(layer, RefTo<SULayerRef>(own ? own : DefaultLayer(drawing.parent), SURefType_Layer));
    });
}

SUResult SUDrawingElementSetLayer(SUDrawingElementRef element, SULayerRef layer) {
    return WithDrawing(element, [&](const auto& drawing) { drawing.layer.Set(ResolveOptional(layer)); });
}

SUResult SUDrawingElementGetMaterial(SUDrawingElementRef element, SUMaterialRef* material) {
    return WithDrawing(element, [&](const auto& drawing) { return OutIfAny(material, RefTo(drawing.material.Get())); });
}

SUResult SUDrawingElementSetMaterial(SUDrawingElementRef element, SUMaterialRef material) {
    return WithDrawing(element, [&](const auto& drawing) { drawing.material.Set(ResolveOptional(material)); });
}
