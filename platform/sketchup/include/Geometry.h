#pragma once

#include "platform/sketchup/include/Types.h"

SUResult SUEntitiesGetNumFaces(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetFaces(SUEntitiesRef entities, size_t capacity, SUFaceRef faces[], size_t* count);

// A standalone edge bounds no face.
SUResult SUEntitiesGetNumEdges(SUEntitiesRef entities, bool standaloneOnly, size_t* count);
SUResult SUEntitiesGetEdges(SUEntitiesRef entities, bool standaloneOnly, size_t capacity, SUEdgeRef edges[],
                            size_t* count);
SUResult SUEntitiesGetNumCurves(SUEntitiesRef entities, size_t* count);

/// Around all edges, those inside instances, groups and images included. All zero when there are none.
SUResult SUEntitiesGetBoundingBox(SUEntitiesRef entities, SUBoundingBox3D* box);

/// A face leaves its edges behind, an edge takes its faces along, and the last placement of a group or image its
/// definition. Fails, erasing nothing, when an element is not in the collection.
SUResult SUEntitiesErase(SUEntitiesRef entities, size_t count, const SUEntityRef elements[]);
SUResult SUEntitiesClear(SUEntitiesRef entities);

/// Moves elements of the collection by an invertible transformation. Textures stay in place on their faces, and
/// mirrored faces keep facing outwards. After a change to its top level, a model is saved with a new camera.
SUResult SUEntitiesTransform(SUEntitiesRef entities, size_t count, const SUEntityRef elements[],
                             const SUTransformation* transform);

/// Replaces the list's content by the collection's elements of one type, or all for `SURefType_DrawingElement`.
SUResult SUEntitiesEntityListFill(SUEntitiesRef entities, SURefType type, SUEntityListRef list);
SUResult SUEntityListCreate(SUEntityListRef* list);
SUResult SUEntityListRelease(SUEntityListRef* list);
SUResult SUEntityListSize(SUEntityListRef list, size_t* count);

/// Points an iterator that the caller has created at the first entity.
SUResult SUEntityListBegin(SUEntityListRef list, SUEntityListIteratorRef* iterator);
SUResult SUEntityListIteratorCreate(SUEntityListIteratorRef* iterator);
SUResult SUEntityListIteratorRelease(SUEntityListIteratorRef* iterator);
SUResult SUEntityListIteratorIsInRange(SUEntityListIteratorRef iterator, bool* inRange);
SUResult SUEntityListIteratorGetEntity(SUEntityListIteratorRef iterator, SUEntityRef* entity);
SUResult SUEntityListIteratorNext(SUEntityListIteratorRef iterator);

SUResult SUDrawingElementGetHidden(SUDrawingElementRef element, bool* hidden);
SUResult SUDrawingElementSetHidden(SUDrawingElementRef element, bool hidden);

/// `SU_ERROR_NO_DATA` only for an element that is in no model yet.
SUResult SUDrawingElementGetLayer(SUDrawingElementRef element, SULayerRef* layer);

/// An invalid layer stands for the default one.
SUResult SUDrawingElementSetLayer(SUDrawingElementRef element, SULayerRef layer);

/// `SU_ERROR_NO_DATA` without one. That of a face is its front's.
SUResult SUDrawingElementGetMaterial(SUDrawingElementRef element, SUMaterialRef* material);

/// An invalid material stands for none.
SUResult SUDrawingElementSetMaterial(SUDrawingElementRef element, SUMaterialRef material);

SUResult SUVertexGetPosition(SUVertexRef vertex, SUPoint3D* position);

SUEntityRef SUEdgeToEntity(SUEdgeRef edge);
SUDrawingElementRef SUEdgeToDrawingElement(SUEdgeRef edge);
SUResult SUEdgeGetStartVertex(SUEdgeRef edge, SUVertexRef* vertex);
SUResult SUEdgeGetEndVertex(SUEdgeRef edge, SUVertexRef* vertex);
SUResult SUEdgeGetSoft(SUEdgeRef edge, bool* soft);
SUResult SUEdgeSetSoft(SUEdgeRef edge, bool soft);
SUResult SUEdgeGetSmooth(SUEdgeRef edge, bool* smooth);
SUResult SUEdgeSetSmooth(SUEdgeRef edge, bool smooth);

SUResult SUEdgeUseGetEdge(SUEdgeUseRef use, SUEdgeRef* edge);
SUResult SUEdgeUseGetFace(SUEdgeUseRef use, SUFaceRef* face);

// The other uses of the same edge.
SUResult SUEdgeUseGetNumPartners(SUEdgeUseRef use, size_t* count);
SUResult SUEdgeUseGetPartners(SUEdgeUseRef use, size_t capacity, SUEdgeUseRef partners[], size_t* count);

// A loop has as many edges as vertices, and edge k leads from vertex k to the next.
SUResult SULoopGetNumVertices(SULoopRef loop, size_t* count);
SUResult SULoopGetVertices(SULoopRef loop, size_t capacity, SUVertexRef vertices[], size_t* count);
SUResult SULoopGetEdges(SULoopRef loop, size_t capacity, SUEdgeRef edges[], size_t* count);

SUEntityRef SUFaceToEntity(SUFaceRef face);
SUDrawingElementRef SUFaceToDrawingElement(SUFaceRef face);
SUResult SUFaceGetNormal(SUFaceRef face, SUVector3D* normal);
SUResult SUFaceGetOuterLoop(SUFaceRef face, SULoopRef* loop);
SUResult SUFaceGetNumInnerLoops(SUFaceRef face, size_t* count);
SUResult SUFaceGetInnerLoops(SUFaceRef face, size_t capacity, SULoopRef loops[], size_t* count);

// Those of all loops.
SUResult SUFaceGetNumEdgeUses(SUFaceRef face, size_t* count);
SUResult SUFaceGetEdgeUses(SUFaceRef face, size_t capacity, SUEdgeUseRef uses[], size_t* count);

// `SU_ERROR_NO_DATA` without one.
SUResult SUFaceGetFrontMaterial(SUFaceRef face, SUMaterialRef* material);
SUResult SUFaceGetBackMaterial(SUFaceRef face, SUMaterialRef* material);

// Both helpers are views of a face that own no memory, so any number may be alive at once.
// On a side without a texture, the texture coordinates are inches.

/// The helper answers for both sides whatever is asked, and needs no texture writer.
SUResult SUFaceGetUVHelper(SUFaceRef face, bool front, bool back, SUTextureWriterRef writer, SUUVHelperRef* helper);
SUResult SUUVHelperRelease(SUUVHelperRef* helper);
SUResult SUUVHelperGetFrontUVQ(SUUVHelperRef helper, const SUPoint3D* point, SUUVQ* uvq);
SUResult SUUVHelperGetBackUVQ(SUUVHelperRef helper, const SUPoint3D* point, SUUVQ* uvq);

/// The face as triangles between its corners, counter-clockwise seen from the front.
SUResult SUMeshHelperCreate(SUMeshHelperRef* helper, SUFaceRef face);
SUResult SUMeshHelperRelease(SUMeshHelperRef* helper);
SUResult SUMeshHelperGetNumVertices(SUMeshHelperRef helper, size_t* count);
SUResult SUMeshHelperGetNumTriangles(SUMeshHelperRef helper, size_t* count);
SUResult SUMeshHelperGetVertices(SUMeshHelperRef helper, size_t capacity, SUPoint3D vertices[], size_t* count);

/// Averaged across smooth edges.
SUResult SUMeshHelperGetNormals(SUMeshHelperRef helper, size_t capacity, SUVector3D normals[], size_t* count);

/// The texture coordinates are x / z and y / z.
SUResult SUMeshHelperGetFrontSTQCoords(SUMeshHelperRef helper, size_t capacity, SUPoint3D stq[], size_t* count);

/// Three for each triangle.
SUResult SUMeshHelperGetVertexIndices(SUMeshHelperRef helper, size_t capacity, size_t indices[], size_t* count);
