/*
 * Moves chosen vertices, then repairs the edges, arcs and faces that hang on them. The points go
 * first, because every later step reads the new positions; a face's old plane is still in the face
 * when its textures need it. What moved completely is transformed, and what was only dragged is
 * fitted again, simplified or erased. Faces that are no longer flat end up as triangles.
 */
#include "platform/sketchup/model/MoveVertices.h"

#include <algorithm>
#include <stdexcept>

#include "platform/sketchup/model/Polygons.h"

namespace skp {
namespace {

class Mover {
public:
    // Normals need the inverse transpose. When x is doubled, the normal (1, 1, 0) becomes (0.5, 1,
    // 0), which is still square to the edge (1, -1, 0), now (2, -1, 0).
    Mover(Geometry& geometry, const std::vector<bool>& moved, const Transform& transform)
        : geometry(geometry),
          moved(moved),
          transform(transform),
          normalTransform(transform.linear.Inverse().Transposed()),
          mirrors(transform.linear.Determinant() < 0) {}

    void MovePoints() {
        // A pass of its own, so that an exception leaves all vertices where they were.
        for (Index i = 0; i < moved.size(); ++i)
            if (moved[i] && !transform.Apply(geometry.vertices[i]).IsFinite())
                throw std::invalid_argument("a vertex would move out of range");
        for (Index i = 0; i < moved.size(); ++i)
            if (moved[i]) geometry.vertices[i] = transform.Apply(geometry.vertices[i]);
        // Both were built from the old positions.
        geometry.normals.Reset();
        geometry.welder.Reset();
    }

    void EraseCollapsedEdges() {
        // Compares exactly, so an edge goes only when both ends have the same coordinates, as when
        // one is dragged onto the other.
        for (Index i = 0; i < geometry.edges.size(); ++i)
            if (geometry.vertices[geometry.edges[i].start] == geometry.vertices[geometry.edges[i].end])
                geometry.EraseEdge(i);
    }

    void MoveArcs() {
        std::vector<bool> anyMoved(geometry.curves.size()), anyStayed(geometry.curves.size());
        for (const Edge& edge : geometry.edges) {
            if (edge.erased || edge.curve == none) continue;
            for (const Index vertex : {edge.start, edge.end}) (moved[vertex] ? anyMoved : anyStayed)[edge.curve] = true;
        }
        for (Index i = 0; i < geometry.curves.size(); ++i) {
            std::optional<Arc>& arc = geometry.curves[i].arc;
            // An arc with one end dragged is no longer an arc, so it loses its description, while
            // its edges stay on the curve.
            if (arc && anyMoved[i]) arc = anyStayed[i] ? std::nullopt : std::optional(Moved(*arc));
        }
    }

    void MoveFaces() {
        std::vector<Index> bent;
        for (Index i = 0; i < geometry.faces.size(); ++i) {
            Face& face = geometry.faces[i];
            const auto uses = geometry.UsesOf(face);
            const auto movedCorners =
                std::ranges::count_if(uses, [&](const EdgeUse& use) { return moved[geometry.StartOf(use)]; });
            if (face.erased || movedCorners == 0) continue;

            const bool whole = movedCorners == std::ssize(uses);
            // Must come before `Load`, which reads the corners in the order of the loops.
            if (whole && mirrors) ReverseLoops(face);
            shape.Load(geometry, face);
            if (whole)
                MoveWhole(face);
            else if (const auto plane = PlaneOf(shape.Outline()))
                face.plane = *plane;
            else
                geometry.EraseFace(i);

            // Enlarging can also bend a face, by making much of a flaw that was too small to count.
            if (!face.erased && !shape.Fits(face.plane)) bent.push_back(i);
        }
        // The reversed loops have changed places within `uses`, so the links must be renewed
        // before splitting works with them.
        if (mirrors) geometry.RelinkUses();
        for (const Index face : bent) SplitIntoTriangles(geometry, face);
    }

private:
    Arc Moved(Arc arc) const {
        arc.center = transform.Apply(arc.center);
        // Only the normal returns to unit length; the axes keep the scale. Mirroring x turns the
        // axes x and y into -x and y, whose cross product is -z, hence the sign of the normal.
        arc.xAxis = transform.linear * arc.xAxis;
        arc.yAxis = transform.linear * arc.yAxis;

        // The angles count round the normal, so in a mirror it must turn over.
        arc.normal = (normalTransform * arc.normal).Normalized() * (mirrors ? -1 : 1);
        return arc;
    }

    void MoveWhole(Face& face) {
        const Plane before = face.plane;
        // The normal takes no sign from a mirror here, since the loops were reversed instead.
        face.plane = PlaneThrough(shape.Outline(), (normalTransform * before.normal).Normalized());

        // Has to be decided before the front changes. Sides that shared a placement go on sharing
        // one, and the work is done once.
        const bool alike =
            face.front.placement == face.back.placement && HasMapping(face.front) && HasMapping(face.back);
        MoveSide(face.front, before, face.plane.normal);
        if (alike)
            face.back.placement = face.front.placement;
        else
            MoveSide(face.back, before, face.plane.normal);
    }

    // A texture without a placement counts too, so `MoveSide` may look up `none` among the
    // placements.
    bool HasMapping(const Side& side) const { return side.placement != none || geometry.TextureOf(side); }

    void MoveSide(Side& side, const Plane& before, const double3& normal) {
        if (HasMapping(side))
            side.placement =
                geometry.placements.Add(MovePlacement(geometry.placements[side.placement], before, transform, normal));
    }

    void ReverseLoops(const Face& face) {
        for (const Loop& loop : geometry.LoopsOf(face)) {
            const auto uses = std::span(geometry.uses).subspan(loop.firstUse, loop.useCount);
            std::ranges::reverse(uses);
            // Turning the order alone would break the chain. From a-b, b-c, c-a, both steps
            // together make a-c, c-b, b-a.
            for (EdgeUse& use : uses) use.reversed ^= 1;
        }
    }

    // The three references are only borrowed, so a mover must not outlive the call that made it.
    Geometry& geometry;
    const std::vector<bool>& moved;
    const Transform& transform;
    const Matrix3 normalTransform;
    const bool mirrors;
    FaceShape shape;
};

}  // namespace

void MoveVertices(Geometry& geometry, const std::vector<bool>& moved, const Transform& transform) {
    Mover mover(geometry, moved, transform);
    mover.MovePoints();
    mover.EraseCollapsedEdges();
    mover.MoveArcs();
    mover.MoveFaces();
}

}  // namespace skp
