#pragma once

#include <functional>
#include <map>
#include <string>

#include "tests/platform/sketchup/file/Fixtures.h"

namespace Testing {

/// Spells out archives that our writer never makes: other versions, other objects, and faults. Slots stay small.
class ArchiveBuilder {
public:
    using Step = std::function<void()>;
    using Slot = uint16_t;

    /// Writes all that comes before the model's content.
    explicit ArchiveBuilder(int version = 8) : version(version) {
        Text("SketchUp Model").Text("{" + std::to_string(version) + ".0.1}").Zeros(16).Text("").Zeros(4);
        bytes += Raw(Slot{0xFFFF}, Slot{0}, Slot{11}) + "CVersionMap";
        Text("CSketchUpModel").Put(22).Text("CRenderingOptions").Put(36).Text("CViewPage").Put(12);
        Text("CComponentBehavior").Put(5).Text("CLayerManager").Put(version < 19 ? 4 : 6).Text("CLayerGroup").Put(3);
        Text("End-Of-Version-Map").Put(0);
        Zeros(12 + 2 + 1 + behavior).Text("").Put(2, 0).Zeros(3 * 2 + rendering + 8);
    }

    template <typename... T>
    ArchiveBuilder& Put(const T&... values) {
        bytes += Raw(values...);
        return *this;
    }

    ArchiveBuilder& Zeros(size_t count) {
        bytes.append(count, '\0');
        return *this;
    }

    ArchiveBuilder& Text(const std::string& text) {
        bytes += "\xFF\xFE\xFF" + Raw(static_cast<uint8_t>(text.size()));
        for (const char c : text) Put(c, '\0');
        return *this;
    }

    ArchiveBuilder& New(const std::string& name) {
        if (const auto [known, isNew] = classes.try_emplace(name, last + 1); isNew) {
            bytes += Raw(Slot{0xFFFF}, Slot{0}, static_cast<uint16_t>(name.size())) + name;
            ++last;
        } else {
            Put(static_cast<Slot>(known->second | 0x8000));
        }
        ++last;
        return *this;
    }

    /// A new object, as far as the end of its `Drawing`.
    ArchiveBuilder& Drawn(const std::string& name) { return New(name).Zeros(drawing); }

    Slot Vertex(const skp::double3& position) { return New("CVertex").Zeros(2).Put(position).last; }

    /// A face that brings in its edges. With `skewed`, one of them is used the wrong way round.
    Slot Triangle(const skp::double3& normal = {0, 0, 1}, bool skewed = false) {
        const Slot face = Drawn("CFace").Put(normal, 0.0, 1).last;
        const Slot loop = New("CLoop").Zeros(4).last;
        const auto begin = [&]() -> auto& {
            return New("CEdgeUse").Zeros(2).Drawn("CEdge");
        };
        const auto end = [&](bool reversed) { Zeros(2).Put(reversed, loop); };
        begin();
        const Slot a = Vertex({0, 0, 0}), b = Vertex({1, 0, 0});
        end(false);
        begin().Put(b);
        const Slot c = Vertex({0, 1, 0});
        end(skewed);
        begin().Put(a, c);
        end(true);
        Zeros(2 + 2);
        return face;
    }

    /// `definition` writes the pointer to it.
    void Instance(const Step& definition, double weight = 1) {
        Drawn("CComponentInstance");
        definition();
        Put(skp::Matrix3{}, skp::double3{2, 4, 6}, weight).Text("");
    }

    Slot Definition(int count, const Step& entities) {
        const Slot slot = New("CComponentDefinition").last;
        Component(count, entities);
        Zeros(16).Text("Part").Text("").Text("").Zeros(4 + 1 + 24 + behavior + 4 + 2);
        return slot;
    }

    /// The rest of the file. `scenes` writes their list, and `extras` all from the background image to the watermarks.
    std::string Finish(int count, const Step& entities, const Step& scenes = {}, const Step& extras = {}) {
        Component(count, entities);
        Shadow().Zeros(2);
        scenes ? scenes() : void(Put(0));
        Zeros(2 + axes + 64 + 66 + 28 + 6);
        extras ? extras() : void(Zeros(2 + 6 + 6));
        return Zeros(version < 18 ? 5 : 9).bytes;
    }

    ArchiveBuilder& Shadow() { return Zeros(7).Text("City").Text("Country").Zeros(61); }

    static constexpr size_t drawing = 12, behavior = 13, rendering = 208, axes = drawing + 96;

    Slot last = 2;  ///< Of the newest object.

private:
    void Component(int count, const Step& entities) {
        Zeros(drawing + 8 + 6);
        if (version >= 19) Put(1).New("CLayerGroup").Zeros(2).Text("Folder").Put(0, 0, true, true);
        Put(0, count);
        entities();
        Zeros(4 + 2);
    }

    std::string bytes;
    std::map<std::string, Slot> classes;
    int version;
};

}  // namespace Testing
