/*
 * Compares triangle meshes by sampling: points are spread over one surface in proportion to area,
 * and a uniform grid over the other tells whether any triangle lies within a given reach of each
 * point. The shares of points that fail such a test are the results of the measuring functions.
 * Other functions flatten a node tree into the placed triangles and per-triangle materials that
 * these take as input, or simplify a scene with meshoptimizer for comparison. Triangles are plain
 * lists of corners, three in a row, and a material list runs parallel to them with one entry per
 * triangle.
 */
#include "tests/VelmoraCore/session/Coverage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include <meshoptimizer.h>

#include "VelmoraCore/util/Meshes.h"

namespace Testing {
namespace {

using math::double3;
using math::float3;
using Matrix = aiMatrix4x4t<double>;

static_assert(sizeof(float3) == 3 * sizeof(float), "meshoptimizer reads the corners as packed floats");

// Sets the finest step of a result: one point stands for 1/20000 of the area, or 0.005 percent.
constexpr size_t pointsOnASurface = 20'000;
constexpr double reachShare = 0.005;  ///< Of the original's diagonal.
// Enough cells that a query looks at few triangles, few enough that a large triangle fills few of them.
constexpr double cellsAlongTheLongestSide = 64;

double3 Corner(const Triangles& triangles, size_t i) {
    return double3::From(triangles[i]);
}

// Starts inside out, so that the first point added sets both corners. A box without points keeps
// its infinities: its diagonal is infinite, and adding its corners to another box makes that one
// infinite. Callers therefore test for empty triangle lists first.
struct Box {
    double3 min{INFINITY, INFINITY, INFINITY};
    double3 max{-INFINITY, -INFINITY, -INFINITY};

    void Add(const double3& point) { min = min.Min(point), max = max.Max(point); }
    double Diagonal() const { return (max - min).Length(); }
};

Box BoundsOf(const Triangles& triangles) {
    Box box;
    for (const float3& corner : triangles) box.Add(double3::From(corner));
    return box;
}

double SegmentDistanceSq(const double3& p, const double3& a, const double3& b) {
    const double3 ab = b - a;
    const double lengthSq = ab.LengthSq();
    // Clamped to the ends of the segment. For a = (0, 0, 0), b = (10, 0, 0) and p = (13, 4, 0) the
    // value 1.3 becomes 1, and the squared distance is 3 * 3 + 4 * 4 = 25. A segment of no length
    // counts as the point a.
    const double along = lengthSq > 0 ? std::clamp((p - a).Dot(ab) / lengthSq, 0.0, 1.0) : 0;
    return (a + ab * along - p).LengthSq();
}

/// Over the inside of the triangle the nearest point lies on its plane; elsewhere it lies on one of its sides.
double TriangleDistanceSq(const double3& p, const double3& a, const double3& b, const double3& c) {
    const double3 normal = (b - a).Cross(c - a);
    const double normalSq = normal.LengthSq();
    // Not negative when p, seen along the normal, is on the triangle's side of that edge.
    // Reversing the corner order flips both the cross product and the normal, so either winding
    // works.
    const auto inward = [&](const double3& from, const double3& to) { return (to - from).Cross(p - from).Dot(normal); };
    // A triangle without area has no plane, so it is measured by its sides alone.
    if (normalSq > 0 && inward(a, b) >= 0 && inward(b, c) >= 0 && inward(c, a) >= 0) {
        const double height = (p - a).Dot(normal);
        // `height` is the distance times the normal's length, which the division takes out again.
        // With corners (0, 0, 0), (2, 0, 0), (0, 2, 0) and p = (0.5, 0.5, 3) the normal is (0, 0,
        // 4) and height is 12, so 144 / 16 = 9.
        return height * height / normalSq;
    }
    return std::min({SegmentDistanceSq(p, a, b), SegmentDistanceSq(p, b, c), SegmentDistanceSq(p, c, a)});
}

/// Triangles sorted into a uniform grid of cubes by their bounding boxes, to ask whether any comes near a point.
class Grid {
public:
    // A cell is never smaller than the reach, so a query spans at most three cells along an axis.
    // The box must be finite, since it sets the cell size and the number of cells.
    Grid(const Triangles& triangles, const Box& box, double reach)
        : triangles(triangles),
          origin(box.min),
          cell(std::max(std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z}) /
                            cellsAlongTheLongestSide,
                        reach)),
          reach(reach) {
        for (int axis = 0; axis < 3; ++axis) {
            // One extra cell takes in the far side of the box, and gives an axis without extent
            // its single cell.
            counts[axis] = static_cast<int>((Along(box.max, axis) - Along(origin, axis)) / cell) + 1;
        }
        // Two passes over the triangles: count each cell's, then place them, so that a cell's lie side by side.
        first.assign(static_cast<size_t>(counts[0]) * counts[1] * counts[2] + 1, 0);
        // Counts go one slot late, so that the running sum turns them into starts. Cells with 2, 0
        // and 3 triangles give 0, 2, 0, 3 and then 0, 2, 2, 5: the last cell's triangles are
        // members 2 to 4, and 5 is the total.
        ForEachTriangleCell([&](size_t at, uint32_t) { ++first[at + 1]; });
        for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
        members.resize(first.back());
        // A copy of the starts that moves on as cells fill up, while `first` stays as it is for
        // queries.
        std::vector<size_t> filled(first.begin(), first.end() - 1);
        ForEachTriangleCell([&](size_t at, uint32_t triangle) { members[filled[at]++] = triangle; });
    }

    bool Near(const double3& p) const {
        // Any near triangle will do, so the search stops at the first.
        return ForEachNear(p, [](uint32_t) { return true; });
    }

    /// Whether some triangle comes near, and whether one of them is of the material `own`, by `materials` of each.
    std::pair<bool, bool> NearOf(const double3& p, const std::vector<uint32_t>& materials, uint32_t own) const {
        bool isNear = false;
        // Gives true just for the wanted material, so the search goes on past near triangles of
        // others and still notes that they were there.
        const bool isOwnNear = ForEachNear(p, [&](uint32_t triangle) {
            isNear = true;
            return materials[triangle] == own;
        });
        return {isNear, isOwnNear};
    }

private:
    /// Calls `found(triangle)` for each triangle near the point until it gives true, and gives whether it did.
    template <typename Found>
    bool ForEachNear(const double3& p, Found found) const {
        int low[3], high[3];
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = CellOf(Along(p, axis) - reach, axis);
            high[axis] = CellOf(Along(p, axis) + reach, axis);
        }
        for (int x = low[0]; x <= high[0]; ++x) {
            for (int y = low[1]; y <= high[1]; ++y) {
                for (int z = low[2]; z <= high[2]; ++z) {
                    const size_t at = Index(x, y, z);
                    // A triangle that lies in several cells can come up more than once in a query,
                    // so `found` must not count its calls.
                    for (size_t k = first[at]; k < first[at + 1]; ++k) {
                        const size_t t = 3 * size_t{members[k]};
                        const double distanceSq = TriangleDistanceSq(p, Corner(triangles, t), Corner(triangles, t + 1),
                                                                     Corner(triangles, t + 2));
                        if (distanceSq <= reach * reach && found(members[k])) return true;
                    }
                }
            }
        }
        return false;
    }

    static double Along(const double3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

    /// Points beyond the grid fall into its outer cells.
    int CellOf(double coordinate, int axis) const {
        // Clamping keeps the order of coordinates, so a triangle and a point that are near each
        // other still share a cell when both lie outside. The clamp also comes before the cast, as
        // a far coordinate might not fit an int.
        const double at = std::floor((coordinate - Along(origin, axis)) / cell);
        return static_cast<int>(std::clamp(at, 0.0, counts[axis] - 1.0));
    }

    // Neighbours along z lie side by side. The cast comes first so that the products are not
    // computed in int.
    size_t Index(int x, int y, int z) const { return (static_cast<size_t>(x) * counts[1] + y) * counts[2] + z; }

    template <typename Visit>
    void ForEachTriangleCell(Visit visit) const {
        // Enters the triangle in every cell its bounding box touches, even those it misses itself.
        // That costs some time but changes no answer, as queries measure the true distance.
        for (size_t t = 0; t < triangles.size(); t += 3) {
            Box box;
            for (size_t k = 0; k < 3; ++k) box.Add(Corner(triangles, t + k));
            for (int x = CellOf(box.min.x, 0); x <= CellOf(box.max.x, 0); ++x) {
                for (int y = CellOf(box.min.y, 1); y <= CellOf(box.max.y, 1); ++y) {
                    for (int z = CellOf(box.min.z, 2); z <= CellOf(box.max.z, 2); ++z) {
                        visit(Index(x, y, z), static_cast<uint32_t>(t / 3));
                    }
                }
            }
        }
    }

    // Held by reference, so the list must outlive the grid and stay unchanged.
    const Triangles& triangles;
    double3 origin;
    double cell;
    double reach;
    int counts[3];
    std::vector<size_t> first;  ///< Where each cell's triangles begin in `members`, and one past the last.
    // Triangle numbers, grouped by cell; the corners start at three times the number.
    std::vector<uint32_t> members;
};

/// The k-th point lies in the triangle that holds the middle of the k-th equal share of the area, at a random place
/// within it, so that each triangle gets points in proportion to its area.
std::vector<double3> SpreadPoints(const Triangles& triangles, std::vector<uint32_t>* from = nullptr) {
    std::vector<double> areaUpTo(triangles.size() / 3);
    double total = 0;
    for (size_t t = 0; t < areaUpTo.size(); ++t) {
        const double3 a = Corner(triangles, 3 * t);
        total += (Corner(triangles, 3 * t + 1) - a).Cross(Corner(triangles, 3 * t + 2) - a).Length() / 2;
        areaUpTo[t] = total;
    }
    // Written this way round so that a total that is not a number also ends here.
    if (!(total > 0)) return {};

    // A fixed seed, so that repeated runs measure the same points.
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double3> points;
    points.reserve(pointsOnASurface);
    size_t t = 0;
    for (size_t k = 0; k < pointsOnASurface; ++k) {
        // With triangles of area 1 and 3 the first 5000 points fall in the first and the other
        // 15000 in the second. The shares only grow, so `t` never has to go back, and triangles
        // without area are passed over.
        const double share = (k + 0.5) / pointsOnASurface * total;
        while (t + 1 < areaUpTo.size() && areaUpTo[t] < share) ++t;
        double u = unit(random), v = unit(random);
        // Folds the far half of the parallelogram back onto the triangle: 0.8 and 0.6 become 0.2
        // and 0.4.
        if (u + v > 1) u = 1 - u, v = 1 - v;
        const double3 a = Corner(triangles, 3 * t);
        points.push_back(a + (Corner(triangles, 3 * t + 1) - a) * u + (Corner(triangles, 3 * t + 2) - a) * v);
        if (from) from->push_back(static_cast<uint32_t>(t));
    }
    return points;
}

// A surface without area has no points and so counts as nowhere far.
double FarShare(const Triangles& from, const Grid& to) {
    const std::vector<double3> points = SpreadPoints(from);
    if (points.empty()) return 0;
    const auto far = std::ranges::count_if(points, [&](const double3& p) { return !to.Near(p); });
    return static_cast<double>(far) / points.size();
}

/// Calls `place(node, triangles)` for each node, with its meshes' triangles as the tree places them.
template <typename Place>
void ForEachPlacedNode(const Velmora::TreeNode& root, const std::function<const aiMesh&(size_t)>& meshAt, Place place) {
    const auto visit = [&](const Velmora::TreeNode& node, const Matrix& parent) {
        // Computed in double down the tree and rounded to float once per corner, so that errors do
        // not add up with depth.
        const Matrix world = parent * static_cast<Matrix>(node.transformation);
        Triangles triangles;
        for (const auto& instance : node.meshes) {
            const aiMesh& mesh = meshAt(instance.meshIndex);
            for (const uint32_t i : Velmora::Utils::TriangleIndices(mesh)) {
                const aiVector3D& v = mesh.mVertices[i];
                triangles.push_back(float3::From(world * aiVector3t<double>(v.x, v.y, v.z)));
            }
        }
        // Also called for nodes without meshes, with an empty list; the callers decide what to do
        // with those.
        place(node, std::move(triangles));
        return world;
    };
    Velmora::Traverse(root, visit, Matrix());
}

}  // namespace

Triangles PlacedTriangles(const Velmora::TreeNode& root, const std::function<const aiMesh&(size_t)>& meshAt) {
    Triangles all;
    ForEachPlacedNode(root, meshAt, [&](const Velmora::TreeNode&, const Triangles& triangles) {
        all.insert(all.end(), triangles.begin(), triangles.end());
    });
    return all;
}

// Goes through nodes and mesh instances in the same order as PlacedTriangles, so entry k belongs
// to the corners from 3 * k on. A change of order in one needs the same change in the other.
std::vector<uint32_t> PlacedMaterials(const Velmora::TreeNode& root,
                                      const std::function<const aiMesh&(size_t)>& meshAt) {
    std::vector<uint32_t> materials;
    Velmora::Traverse(root, [&](const Velmora::TreeNode& node) {
        for (const auto& instance : node.meshes) {
            const size_t count = Velmora::Utils::TriangleIndices(meshAt(instance.meshIndex)).size() / 3;
            materials.insert(materials.end(), count, instance.material ? uint32_t(*instance.material) : noMaterial);
        }
    });
    return materials;
}

std::vector<Triangles> PlacedObjects(const Velmora::TreeNode& root,
                                     const std::function<const aiMesh&(size_t)>& meshAt) {
    std::vector<Triangles> objects;
    ForEachPlacedNode(root, meshAt, [&](const Velmora::TreeNode& node, Triangles triangles) {
        // Skips nodes that just group others. A node whose meshes hold no triangles still gives an
        // empty entry.
        if (!node.meshes.empty()) objects.push_back(std::move(triangles));
    });
    return objects;
}

Triangles ReferenceSimplification(const Triangles& scene, size_t triangles) {
    // Without an index buffer the remap is itself the welded corners' index buffer.
    std::vector<unsigned> remap(scene.size());
    // Corners with identical bytes become one. Without this no two triangles would share a vertex,
    // and the simplifier would see loose pieces with no neighbours.
    const size_t welded =
        meshopt_generateVertexRemap(remap.data(), nullptr, scene.size(), scene.data(), scene.size(), sizeof(float3));
    std::vector<float3> points(welded);
    meshopt_remapVertexBuffer(points.data(), scene.data(), scene.size(), sizeof(float3), remap.data());

    const size_t target = std::min(3 * triangles, scene.size());
    std::vector<unsigned> kept(scene.size());
    // The buffer first has room for every index, since the result may stay above the target, and
    // is then cut to what was written. The error limit is FLT_MAX, so the triangle count alone is
    // the goal.
    kept.resize(meshopt_simplify(kept.data(), remap.data(), remap.size(), &points.data()->x, points.size(),
                                 sizeof(float3), target, FLT_MAX, 0, nullptr));
    Triangles simplified;
    simplified.reserve(kept.size());
    for (const unsigned i : kept) simplified.push_back(points[i]);
    return simplified;
}

// Gives the share of the original far from the simplified surface, then the reverse: the first
// grows where parts vanish, the second where surface appears that was not there. With nothing left
// of a real original, all of it is far and there is nothing to measure the other way.
Cover MeasureCover(const Triangles& original, const Triangles& simplified) {
    const Box box = BoundsOf(original);
    const double diagonal = original.empty() ? 0 : box.Diagonal();
    if (!(diagonal > 0)) return {};
    if (simplified.empty()) return {1, 0};

    Box both = BoundsOf(simplified);
    // Two opposite corners are enough to take in the whole box.
    both.Add(box.min), both.Add(box.max);
    // Taken from the original for both directions, so that a simplified mesh that shrank or grew
    // is not judged by its own size.
    const double reach = reachShare * diagonal;
    return {FarShare(original, Grid(simplified, both, reach)), FarShare(simplified, Grid(original, both, reach))};
}

double MeasureRepainted(const Triangles& original, const std::vector<uint32_t>& materials, const Triangles& simplified,
                        const std::vector<uint32_t>& simplifiedMaterials) {
    const Box box = BoundsOf(original);
    const double diagonal = original.empty() ? 0 : box.Diagonal();
    if (!(diagonal > 0) || simplified.empty()) return 0;
    Box both = BoundsOf(simplified);
    both.Add(box.min), both.Add(box.max);
    const Grid grid(simplified, both, reachShare * diagonal);
    std::vector<uint32_t> from;
    const std::vector<double3> points = SpreadPoints(original, &from);
    size_t repainted = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [isNear, isOwnNear] = grid.NearOf(points[i], simplifiedMaterials, materials[from[i]]);
        // Counts points that have a surface near but none of their own material. Points with
        // nothing near are left out, as that loss is what MeasureCover measures.
        repainted += isNear && !isOwnNear;
    }
    return points.empty() ? 0 : static_cast<double>(repainted) / points.size();
}

// The share of `moved` that lies near the others' surface and not near its own. Here `reach` is a
// plain distance, not a share of a diagonal. With `own` empty, every point near the others counts.
double ShareOnOthers(const Triangles& moved, const Triangles& own, const Triangles& others, double reach) {
    Box box = BoundsOf(moved);
    for (const Triangles* triangles : {&own, &others}) {
        const Box bounds = BoundsOf(*triangles);
        // The bounds of an empty list are infinite and would make the grid's cells so too.
        if (!triangles->empty()) box.Add(bounds.min), box.Add(bounds.max);
    }
    const std::vector<double3> points = SpreadPoints(moved);
    if (points.empty()) return 0;
    const Grid ownGrid(own, box, reach), othersGrid(others, box, reach);
    const auto trespasses = [&](const double3& p) { return !ownGrid.Near(p) && othersGrid.Near(p); };
    return static_cast<double>(std::ranges::count_if(points, trespasses)) / points.size();
}

}  // namespace Testing
