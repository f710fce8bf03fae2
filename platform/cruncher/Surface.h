#pragma once

#include "platform/cruncher/Shading.h"

namespace mootools {

struct Seams {
    bool protectUvs = false;
    bool protectNormals = false;
    float uvwTolerance = 0;
    double normalThreshold = 0;
};

/// Three vertices a triangle.
using Indices = std::vector<uint32_t>;

/// An object as meshoptimizer needs it. That library knows no attributes but holds on to the seams of an index buffer,
/// so a point becomes one vertex for each side of the material borders and protected seams that run through it.
class Surface {
public:
    /// `object` must outlive the surface.
    Surface(const C3DGeomObject& object, const Seams& seams);

    const C3DGeomObject& GetObject() const { return object; }
    const Shading& GetShading() const { return shading; }
    bool HasProtectedSeams() const { return hasProtectedSeams; }
    /// Whether texture coordinates or normals are to keep their seams, wherever the surface has any.
    bool ProtectsAny() const { return seams.protectUvs || seams.protectNormals; }
    /// Whether a point has more than one vertex on a side of a sheet, where materials or protected seams meet.
    bool HasSeams() const { return hasSeams; }
    /// Whether faces of different materials meet anywhere. A point of many faces is split into fans, a seam of one
    /// material.
    bool HasMaterialBorders() const { return hasMaterialBorders; }
    /// Where the surface ends, or ends a sheet of it.
    std::span<const uint32_t> BorderPoints() const { return borderPoints; }

    /// The object's faces, less those that cannot be simplified.
    Indices Triangles() const;

    size_t VertexCount() const { return vertices.size(); }
    /// The object's point that a vertex stands for.
    uint32_t PointOf(uint32_t vertex) const { return vertices[vertex].point; }
    const math::float3& PositionOf(uint32_t vertex) const { return object.GetPointList()[PointOf(vertex)]; }
    const math::float3& FacingOf(uint32_t vertex) const { return shading.facings[vertices[vertex].point]; }

    /// Whether it lies on the back of a sheet drawn from both sides.
    bool IsBack(uint32_t vertex) const { return vertices[vertex].isBack; }
    bool HasBack() const { return hasBack; }

    /// The vertex that stands for the whole point, across all seams, on its side of a sheet.
    uint32_t Unseamed(uint32_t vertex) const { return vertices[vertex].unseamed; }

    /// The vertex that keeps only protected seams apart: the whole point where none runs through it, else the vertex
    /// itself, whose material borders then stay with the seam.
    uint32_t Protected(uint32_t vertex) const { return vertices[vertex].isOnProtectedSeam ? vertex : Unseamed(vertex); }

    /// Whether a triangle's protected texture coordinates lie on a line, which smears the texture.
    bool Smears(uint32_t a, uint32_t b, uint32_t c) const;

    /// For each vertex of a triangle, the corner whose face lay where the triangle now does.
    Corners NearestCorners(std::span<const uint32_t, 3> triangle) const;

private:
    struct Vertex {
        std::span<const uint32_t> corners;
        uint32_t point;
        uint32_t unseamed;
        uint32_t onlyChoice;  ///< Any of its corners when all are alike, else `noIndex`.
        bool isBack;
        bool isOnProtectedSeam = false;
    };

    bool HaveSameUvw(uint32_t a, uint32_t b) const;
    bool ProtectedSeamParts(uint32_t a, uint32_t b) const;
    /// Makes the vertices of one side of a point.
    void SplitPoint(std::span<uint32_t> corners, uint32_t point, bool isBack);
    void AddVertex(std::span<const uint32_t> corners, uint32_t point, uint32_t unseamed, bool isBack);

    const C3DGeomObject& object;
    Seams seams;
    CornersByPoint cornersByPoint;
    Shading shading;
    std::vector<Vertex> vertices;
    bool hasProtectedSeams = false;
    bool hasSeams = false;
    bool hasMaterialBorders = false;
    bool hasBack = false;
    std::vector<uint32_t> borderPoints;
};

}  // namespace mootools
