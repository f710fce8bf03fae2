/*
 * Turns models into text that can be compared, and runs bytes through the reader to learn whether
 * they are refused. Describer walks a model and appends what it finds to one string, and Verdict
 * reduces a read to one word or an error message. ExpectDamageIsSurvived uses Verdict on shortened
 * copies, and SavedAndRead on damaged ones that can still be read.
 */
#include "tests/platform/sketchup/file/Fixtures.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

using namespace skp;

namespace Testing {
namespace {

// Good for one model, as the text is only ever added to. Line ends a row and Word writes one
// value, splitting compound ones until numbers and strings are left.
class Describer {
public:
    std::string Describe(const Model& model) {
        Line(model.description, model.drawSilhouettes, model.dictionaries, model.options, model.properties);
        if (const auto& c = model.camera) Line(c->eye, c->target, c->up, c->perspective, c->fieldOfView, c->height);
        for (const auto& material : model.materials) Look(*material);
        for (const auto& layer : model.layers) {
            Line("layer", layer->name, layer->hidden, layer->dictionaries);
            Look(layer->material);
        }

        auto definitions = model.definitions;
        std::ranges::sort(definitions, {}, &Definition::name);
        for (const auto& d : definitions) {
            const Behavior& b = d->behavior;
            Line("definition", d->name, d->description, d->kind, d->insertionPoint, d->dictionaries, b.glues,
                 b.cutsOpening, b.snapPlane, b.alwaysFacesCamera, b.shadowsFaceSun);
            Content(d->entities);
        }
        Line("root");
        Content(model.root);
        return text;
    }

private:
    void Look(const Material& m) {
        Line("material", m.name, m.ShownType(), m.colorize, m.ShownColor(), float(m.opacity), m.useOpacity, m.ofImage,
             m.dictionaries);
        if (const auto& t = m.texture) {
            // The hash stands in for the image bytes, which keeps the text short. It only has to
            // agree within one run of the program.
            Line(t->fileName, t->tile.x, t->tile.y, t->average, t->dictionaries, t->bitmap->format,
                 std::hash<std::string>()(t->bitmap->bytes));
        }
    }

    void Content(const Entities& e) {
        for (Index i = 0; i < e.edges.size(); ++i) {
            const Edge& edge = e.edges[i];
            if (edge.erased) continue;
            // Gives the positions of the ends and not their indices, so the order of the vertices
            // does not matter.
            Line("edge", e.vertices[edge.start], e.vertices[edge.end], edge.flags, edge.useCount,
                 e.materials[edge.material], e.layers[edge.layer]);
            Sparse(e.edgeEntities, i);
            Sparse(e.vertexEntities, edge.start);
            if (edge.curve == none) continue;
            const Curve& curve = e.curves[edge.curve];
            Line("curve", curve.polygon, curve.dictionaries);
            if (const auto& a = curve.arc) Line(a->center, a->normal, a->xAxis, a->yAxis, a->startAngle, a->endAngle);
        }
        for (Index i = 0; i < e.faces.size(); ++i) {
            if (!e.faces[i].erased) Surface(e, i);
        }
        for (const auto& i : e.instances) {
            if (i->erased) continue;
            Line("instance", i->name, i->definition.get(), i->transform.linear, i->transform.translation, i->flags,
                 i->material.get(), i->layer.get(), i->dictionaries);
        }
    }

    void Surface(const Geometry& g, Index index) {
        const Face& face = g.faces[index];
        Line("face", face.plane.normal, face.plane.offset, face.flags, g.layers[face.layer]);
        Sparse(g.faceEntities, index);
        for (const Side& side : {face.front, face.back}) {
            const TexturePlacement placement = g.placements[side.placement];
            Line(g.materials[side.material], placement.matrix, placement.direction.value_or(double3{}));
        }
        for (const Loop& loop : g.LoopsOf(face)) {
            for (const EdgeUse& use : g.UsesOf(loop)) Word(g.vertices[g.StartOf(use)]);
            Line();
        }
    }

    void Sparse(const SparseEntities& entities, Index index) {
        // An index without an entry adds nothing, but an entry with no dictionaries adds an empty
        // line, so the two can be told apart.
        if (entities.contains(index)) Line(entities.at(index).dictionaries);
    }

    template <typename... T>
    void Line(const T&... words) {
        (Word(words), ...);
        text += '\n';
    }

    template <typename T>
    void Word(const T& word) {
        // The order of the branches matters: a string is also a range, and would be split into its
        // characters if it got to the last one. A pointer to something named gives the name, or
        // "-" when it is null. Other types need an overload below or must be ranges.
        if constexpr (std::is_enum_v<T>) {
            Word(static_cast<uint32_t>(word));
        } else if constexpr (requires { word->name; }) {
            Word(word ? word->name : "-");
        } else if constexpr (std::is_arithmetic_v<T> || std::is_convertible_v<T, std::string>) {
            fmt::format_to(std::back_inserter(text), "{} ", word);
        } else {
            for (const auto& item : word) Word(item);
        }
    }

    void Word(std::monostate) {}
    void Word(const double3& v) { Word(std::array{v.x, v.y, v.z}); }
    void Word(const Matrix3& m) { Word(m.rows); }
    void Word(Color c) { Word(std::array{c.red, c.green, c.blue, c.alpha}); }
    void Word(DrawingFlags f) {
        Word(std::array{f.hidden, f.castsShadows, f.receivesShadows, f.soft, f.smooth, f.locked});
    }

    void Word(const Dictionary& dictionary) {
        Word(dictionary.name);
        for (const auto& [key, value] : dictionary.entries) Line(key, value);
    }

    void Word(const Value& value) {
        // The index of the type comes first, so that values with equal text but different types
        // still differ.
        Word(std::array<size_t, 2>{value.data.index(), value.fileType});
        std::visit([&](const auto& content) { Word(content); }, value.data);
    }

    std::string text;
};

}  // namespace

std::unique_ptr<Model> SavedAndRead(const Model& model) {
    const TemporaryFolder folder;
    WriteSkpFile(model, folder / "model.skp");
    return ReadSkpFile(folder / "model.skp");
}

std::string Describe(const Model& model) {
    return Describer().Describe(model);
}

// Catches FormatError alone, so VersionTooNew gets through to the caller, where tests can expect
// it.
std::string Verdict(std::string_view bytes) {
    try {
        ReadSkpBytes(bytes);
        return "read";
    } catch (const FormatError& error) {
        return error.what();
    }
}

void ExpectDamageIsSurvived(const std::string& bytes) {
    // For 2500 bytes the step is 1 + 2 = 3, which gives 834 places.
    const size_t step = 1 + bytes.size() / 1000;
    for (size_t at = 0; at < bytes.size(); at += step) {
        // At least one byte is missing: the first copy lacks only the last, and later ones get
        // shorter.
        const size_t size = bytes.size() - 1 - at;
        EXPECT_NE(Verdict(bytes.substr(0, size)), "read") << "cut to " << size;

        std::string flipped = bytes;
        // Moves on by one bit at each place and starts again after eight: with a step of 3, byte
        // 15 is the sixth place and has bit 5 flipped.
        flipped[at] ^= static_cast<char>(1 << at / step % 8);
        std::unique_ptr<Model> model;
        // A refusal of either kind is fine here. Other exceptions leave the function and fail the
        // test.
        try {
            model = ReadSkpBytes(flipped);
        } catch (const FormatError&) {
        } catch (const VersionTooNew&) {
        }
        if (model) {
            EXPECT_NO_THROW(SavedAndRead(*model)) << "flipped at " << at;
        }
    }
}

}  // namespace Testing
