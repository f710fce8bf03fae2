#pragma once

#include "platform/sketchup/include/Types.h"

/// What one side of a face is painted with. Three or four texture coordinates place a textured material.
struct SUMaterialInput {
    size_t uvCount = 0;
    SUPoint2D uvs[4] = {};
    size_t vertexIndices[4] = {};  ///< The vertices of the geometry input that `uvs` belong to.
    SUMaterialRef material;        ///< Invalid for none.
};

// Below, an invalid material stands for none and an invalid layer for the default one. An `index` output may be null.

SUResult SULoopInputCreate(SULoopInputRef* loop);
SUResult SULoopInputRelease(SULoopInputRef* loop);
SUResult SULoopInputAddVertexIndex(SULoopInputRef loop, size_t vertex);

// Edge k leads from corner k, which must have been added, to the next.
SUResult SULoopInputEdgeSetHidden(SULoopInputRef loop, size_t edge, bool hidden);
SUResult SULoopInputEdgeSetSoft(SULoopInputRef loop, size_t edge, bool soft);
SUResult SULoopInputEdgeSetSmooth(SULoopInputRef loop, size_t edge, bool smooth);
SUResult SULoopInputEdgeSetMaterial(SULoopInputRef loop, size_t edge, SUMaterialRef material);
SUResult SULoopInputEdgeSetLayer(SULoopInputRef loop, size_t edge, SULayerRef layer);

SUResult SUGeometryInputCreate(SUGeometryInputRef* input);
SUResult SUGeometryInputRelease(SUGeometryInputRef* input);
SUResult SUGeometryInputSetVertices(SUGeometryInputRef input, size_t count, const SUPoint3D points[]);
SUResult SUGeometryInputAddVertex(SUGeometryInputRef input, const SUPoint3D* point);

SUResult SUGeometryInputAddEdge(SUGeometryInputRef input, size_t start, size_t end, size_t* index);
SUResult SUGeometryInputEdgeSetHidden(SUGeometryInputRef input, size_t edge, bool hidden);
SUResult SUGeometryInputEdgeSetSoft(SUGeometryInputRef input, size_t edge, bool soft);
SUResult SUGeometryInputEdgeSetSmooth(SUGeometryInputRef input, size_t edge, bool smooth);
SUResult SUGeometryInputEdgeSetMaterial(SUGeometryInputRef input, size_t edge, SUMaterialRef material);
SUResult SUGeometryInputEdgeSetLayer(SUGeometryInputRef input, size_t edge, SULayerRef layer);

/// On success the loop is used up and its handle cleared. Every face takes an index, even one that will be left out.
SUResult SUGeometryInputAddFace(SUGeometryInputRef input, SULoopInputRef* outerLoop, size_t* index);

/// Uses the loop up likewise. It may run either way round.
SUResult SUGeometryInputFaceAddInnerLoop(SUGeometryInputRef input, size_t face, SULoopInputRef* innerLoop);
SUResult SUGeometryInputFaceSetFrontMaterial(SUGeometryInputRef input, size_t face, const SUMaterialInput* material);
SUResult SUGeometryInputFaceSetBackMaterial(SUGeometryInputRef input, size_t face, const SUMaterialInput* material);
SUResult SUGeometryInputFaceSetHidden(SUGeometryInputRef input, size_t face, bool hidden);
SUResult SUGeometryInputFaceSetLayer(SUGeometryInputRef input, size_t face, SULayerRef layer);

/// Adds the input's faces and edges; the input stays the caller's. Vertices in the same place become one, also with
/// those already there; with `weld`, so do those within 0.001 inch. Two vertices get one edge, which is soft, smooth or
/// hidden if any use asks for it. A face that collapses, has no area or has a corner that is not finite is left out,
/// and one that is not flat becomes triangles. A vertex index outside the input fails before anything is added.
SUResult SUEntitiesFill(SUEntitiesRef entities, SUGeometryInputRef input, bool weld);
