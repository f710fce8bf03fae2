/*
 * Turns loosely described faces and edges into welded topology. Vertices are welded first, and
 * from then on corners carry the geometry's indices in place of the input's. Each face's loops are
 * then split into simple rings, the rings are sorted into outlines and holes, and every outline
 * becomes a face with the holes that lie in it. Loose edges come last and go through the same edge
 * lookup, so they join edges that faces have already made. Input that is not finite or has
 * collapsed is left out without an error.
 */
#include "platform/sketchup/model/GeometryInput.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

#include "platform/sketchup/model/Polygons.h"
#include "platform/sketchup/model/Welder.h"

namespace skp {
namespace {

using Corner = GeometryInput::Corner;
using Run = GeometryInput::Run;

template <typename T>
std::span<const T> Slice(const std::vector<T>& pool, Run run) {
    return {pool.data() + run.first, run.count};
}

// Runs before anything is added, so that a throw leaves the geometry as it was. Later steps index
// `welded` with these numbers unchecked.
void CheckVertexIndices(const GeometryInput& input) {
    const auto known = [&](Index vertex) { return vertex < input.vertices.size(); };
    if (!std::ranges::all_of(input.corners, known, &Corner::vertex) ||
        !std::ranges::all_of(input.uvs, known, &GeometryInput::Uv::vertex) ||
        !std::ranges::all_of(input.edges,
                             [&](const auto& edge) { return known(edge.start.vertex) && known(edge.end); })) {
        throw std::out_of_range("the geometry input lacks a vertex that it names");
    }
}

/// The loops of one face after welding, taken apart into rings that have an area and pass no vertex twice.
class Rings {
public:
    struct Ring {
        Run run;
        Plane plane;
        bool isHole = false;
        Index outline = none;  ///< The ring that a hole lies in, if any.
    };

    void Clear() {
        rings.clear();
        corners.clear();
        points.clear();
    }

    // Takes welded corners, since two input vertices that became one count as a repeat here. Most
    // of the work is skipped for a loop without repeats, which is a ring already.
    void AddLoop(const Geometry& geometry, std::span<const Corner> loop, bool isHole) {
        if (!RepeatsVertex(loop)) return AddRing(geometry, loop, isHole);

        // Coming back to a vertex closes a ring. Collapsed edges, spikes and bridges to holes close ones without area.
        std::vector<Corner> path;
        // Where each vertex stands in `path`, which never holds one twice. The loop 0 1 2 3 1 4
        // gives the ring 1 2 3 at the second 1, goes on from 0, and ends with the ring 0 1 4.
        std::unordered_map<Index, size_t> steps;
        for (const Corner& corner : loop) {
            if (const auto earlier = steps.find(corner.vertex); earlier != steps.end()) {
                const size_t start = earlier->second;
                AddRing(geometry, std::span(path).subspan(start), isHole);
                // The repeated vertex goes too: its new corner takes its place, because that one
                // describes the edge that leaves next.
                for (; path.size() > start; path.pop_back()) steps.erase(path.back().vertex);
            }
            steps[corner.vertex] = path.size();
            path.push_back(corner);
        }
        AddRing(geometry, path, isHole);
    }

    /// Finds the outline around each hole, also around those that came out of the outer loop.
    void Nest() {
        if (rings.size() < 2) return;
        std::vector<Index> outlines;
        for (Index i = 0; i < rings.size(); ++i)
            if (!rings[i].isHole) outlines.push_back(i);
        if (outlines.empty()) return;

        const auto area = [&](Index ring) { return AreaVector(PointsOf(rings[ring])).LengthSq(); };
        // The largest outline decides which way the face looks. It agrees with itself, so at least
        // one outline is left after the others are sifted.
        const double3 front = rings[std::ranges::max(outlines, {}, area)].plane.normal;
        const auto runsBackwards = [&](const Ring& ring) { return ring.plane.normal.Dot(front) < 0; };
        std::erase_if(outlines, [&](Index ring) { return runsBackwards(rings[ring]); });

        for (Ring& ring : rings) {
            if (!ring.isHole && !runsBackwards(ring)) continue;
            // A declared hole needs no test when there is just one outline. A ring of the outer
            // loop that runs backwards is always tested, as it may lie beside the outline, as in a
            // figure of eight.
            ring.outline = ring.isHole && outlines.size() == 1 ? outlines.front() : FindAround(ring, outlines);
            // A backward ring inside an outline turns into a hole; one outside stays a face of its
            // own that looks the other way. A declared hole that no outline surrounds keeps
            // `none`, and so no face takes it up.
            ring.isHole |= ring.outline != none;
        }
    }

    std::span<const Ring> All() const { return rings; }
    std::span<const Corner> CornersOf(const Ring& ring) const { return Slice(corners, ring.run); }
    std::span<const double3> PointsOf(const Ring& ring) const { return Slice(points, ring.run); }

private:
    bool RepeatsVertex(std::span<const Corner> loop) {
        sorted.clear();
        for (const Corner& corner : loop) sorted.push_back(corner.vertex);
        std::ranges::sort(sorted);
        return std::ranges::adjacent_find(sorted) != sorted.end();
    }

    void AddRing(const Geometry& geometry, std::span<const Corner> loop, bool isHole) {
        // Corners and points are appended in step, so one run serves both pools. A ring without a
        // plane leaves its entries there unused until `Clear`.
        const Run run{NextIndex(corners), static_cast<Index>(loop.size())};
        for (const Corner& corner : loop) {
            corners.push_back(corner);
            points.push_back(geometry.vertices[corner.vertex]);
        }
        if (const auto plane = PlaneOf(Slice(points, run))) rings.push_back({run, *plane, isHole});
    }

    Index FindAround(const Ring& hole, std::span<const Index> outlines) const {
        // Not a corner, which may be where the two touch.
        const double3 probe = (PointsOf(hole)[0] + PointsOf(hole)[1]) / 2;
        for (const Index outline : outlines)
            if (Encloses(PointsOf(rings[outline]), rings[outline].plane.normal, probe)) return outline;
        return none;
    }

    std::vector<Ring> rings;
    std::vector<Corner> corners;
    std::vector<double3> points;
    std::vector<Index> sorted;
};

class Filler {
public:
    Filler(Geometry& geometry, const GeometryInput& input, double reach)
        : geometry(geometry), input(input), welder(geometry.welder.Get([&] { return Welder(geometry); })) {
        // Must come before the welding below, which already appends vertices.
        Reserve();
        ReserveMore(welded, input.vertices.size());
        for (const double3& point : input.vertices)
            welded.push_back(point.IsFinite() ? welder.VertexAt(geometry, point, reach) : none);
        for (const auto& material : input.materials.Items())
            materials.push_back(geometry.materials.IndexOf(material.get()));
        for (const auto& layer : input.layers.Items()) layers.push_back(geometry.layers.IndexOf(layer.get()));
    }

    void AddFaces() {
        std::vector<GeometryInput::Hole> holes = input.holes;
        // Brings the holes into the order of the faces, so that one pass meets them all; holes of
        // the same face keep their order. Holes of faces 2, 0, 2 are met as 0, 2, 2.
        std::ranges::stable_sort(holes, {}, &GeometryInput::Hole::face);
        auto hole = holes.begin();
        for (Index face = 0; face < input.faces.size(); ++face) {
            rings.Clear();
            bool finite = LoadLoop(input.faces[face].outline, false);
            // Loads every hole even after a failure, because the cursor must get past all holes of
            // this face. Left on one of them, it would match no later face. A single bad corner
            // drops the whole face.
            for (; hole != holes.end() && hole->face == face; ++hole) finite &= LoadLoop(hole->corners, true);
            if (!finite) continue;

            rings.Nest();
            // An outer loop that fell apart into several outlines gives several faces, all with
            // the sides, layer and flags of the given one.
            for (Index ring = 0; ring < rings.All().size(); ++ring)
                if (!rings.All()[ring].isHole) AddFace(input.faces[face], ring);
        }
    }

    void AddLooseEdges() {
        // A copy, so that the welded index does not end up in the input.
        for (auto [start, end] : input.edges) {
            start.vertex = welded[start.vertex];
            // Ends that were welded together leave no edge, as an edge needs two different
            // vertices.
            if (start.vertex != none && welded[end] != none && start.vertex != welded[end]) AddEdge(start, welded[end]);
        }
    }

private:
    static Index Translate(const std::vector<Index>& palette, Index index) {
        return index == none ? none : palette[index];
    }

    void Reserve() {
        // The arrays get room for the worst case, which costs nothing until touched; the tables for a closed mesh.
        ReserveMore(geometry.vertices, input.vertices.size());
        ReserveMore(geometry.edges, input.corners.size() + input.edges.size());
        ReserveMore(geometry.uses, input.corners.size());
        ReserveMore(geometry.loops, input.faces.size() + input.holes.size());
        ReserveMore(geometry.faces, input.faces.size());
        geometry.placements.Reserve(input.uvs.size() / 3);
        // In a closed mesh two faces share each edge: a cube of six quads has 24 corners and 12
        // edges.
        welder.Reserve(std::min(input.vertices.size(), input.faces.size()), input.corners.size() / 2);
    }

    /// False when a corner is not finite.
    bool LoadLoop(Run run, bool isHole) {
        loop.clear();
        for (Corner corner : Slice(input.corners, run)) {
            corner.vertex = welded[corner.vertex];
            if (corner.vertex == none) return false;
            loop.push_back(corner);
        }
        rings.AddLoop(geometry, loop, isHole);
        return true;
    }

    void AddFace(const GeometryInput::Face& given, Index outlineIndex) {
        const Rings::Ring& outline = rings.All()[outlineIndex];
        Face face{.plane = outline.plane, .layer = Translate(layers, given.layer), .flags = given.flags};
        face.front = MakeSide(given.front, outline);
        // Equal sides share one placement instead of fitting and storing it twice.
        face.back = given.back == given.front ? face.front : MakeSide(given.back, outline);

        const Index added = geometry.AddFace(face);
        AddLoop(outline, false);
        // Holes must run against the outline, so one whose normal points the same way as the
        // face's is turned round.
        for (const Rings::Ring& hole : rings.All())
            if (hole.outline == outlineIndex) AddLoop(hole, hole.plane.normal.Dot(face.plane.normal) > 0);

        // Comes after the loops, which the face lacks until then. Welding may have moved corners
        // off the common plane; a face that no longer fits it is cut up.
        shape.Load(geometry, geometry.faces[added]);
        if (!shape.Fits(face.plane)) SplitIntoTriangles(geometry, added);
    }

    Side MakeSide(const GeometryInput::Side& given, const Rings::Ring& outline) {
        // The placement stays `none` without a texture, or when no mapping can be fitted to the
        // pins.
        Side side{Translate(materials, given.material)};
        const Texture* texture = geometry.TextureOf(side);
        if (!texture) return side;

        std::array<Pin, 4> pins;
        size_t count = 0;
        // Pins use the welded positions, like the ring's own points. One whose vertex was not
        // finite is passed over, and the rest still count.
        for (const auto& [uv, vertex] : Slice(input.uvs, given.uvs))
            if (welded[vertex] != none) pins[count++] = {geometry.vertices[welded[vertex]], uv};
        if (const auto placement =
                FitPlacement({pins.data(), count}, outline.plane.normal, texture->tile, rings.PointsOf(outline)))
            side.placement = geometry.placements.Add(*placement);
        return side;
    }

    void AddLoop(const Rings::Ring& ring, bool reverse) {
        const std::span<const Corner> corners = rings.CornersOf(ring);
        uses.clear();
        for (size_t k = 0; k < corners.size(); ++k) {
            // The edge is looked up in the ring's own direction, so that it gets the look of the
            // corner it leaves, and is flipped only afterwards.
            uses.push_back(AddEdge(corners[k], corners[k + 1 < corners.size() ? k + 1 : 0].vertex));
            uses.back().reversed ^= reverse;
        }
        // Flipping each edge is half of it; the order must turn too. The ring a b c has the edges
        // ab, bc, ca, which become ac, cb, ba and again join end to start.
        if (reverse) std::ranges::reverse(uses);
        geometry.AddLoop(uses);
    }

    DirectedEdge AddEdge(const Corner& start, Index end) {
        const DirectedEdge use = welder.EdgeBetween(geometry, start.vertex, end);
        Edge& edge = geometry.edges[use.edge];
        // Faces that share an edge each bring their own wishes. A flag set by one of them stays
        // set, while the first material and the first layer given win.
        edge.flags.hidden |= start.flags.hidden;
        edge.flags.soft |= start.flags.soft;
        edge.flags.smooth |= start.flags.smooth;
        if (edge.material == none) edge.material = Translate(materials, start.material);
        if (edge.layer == none) edge.layer = Translate(layers, start.layer);
        return use;
    }

    Geometry& geometry;
    const GeometryInput& input;
    Welder& welder;

    // From the input's indices to the geometry's.
    std::vector<Index> welded, materials, layers;

    // Reused from face to face.
    Rings rings;
    FaceShape shape;
    std::vector<Corner> loop;
    std::vector<DirectedEdge> uses;
};

}  // namespace

void Fill(Geometry& geometry, const GeometryInput& input, double reach) {
    CheckVertexIndices(input);
    // Has to be read before the filler is made, whose constructor already adds vertices.
    const bool first = geometry.vertices.empty();
    Filler filler(geometry, input, reach);
    filler.AddFaces();
    filler.AddLooseEdges();
    // Loose edges do not pass through `Geometry::AddFace`, which would otherwise drop the old
    // normals.
    geometry.normals.Reset();

    // Most collections are filled once. Only one that is filled again is worth the memory of the welder's tables.
    if (first) geometry.welder.Reset();
}

}  // namespace skp
