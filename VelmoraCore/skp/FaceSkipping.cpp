/*
 * Reduces a model to a sample of its faces in one of two ways. For an assimp scene,
 * SampleTriangles draws face numbers and collects their corners in world space, and these fill the
 * target collection in one call. For a SketchUp model, a first pass over the collections adds up
 * the faces shown, and a second lets Thin erase each collection's surplus, which it can work out
 * only from the finished total.
 */
#include "VelmoraCore/skp/FaceSkipping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Queries.h"
#include "VelmoraCore/skp/Shuffle.h"
#include "VelmoraCore/util/Meshes.h"
#include "VelmoraCore/util/Traverse.h"

namespace Velmora::SkpUtil {
namespace {

/// Three corners a face. The placed faces are only numbered, never listed: instances can make billions of them.
std::vector<SUPoint3D> SampleTriangles(const aiScene& scene, size_t count) {
    struct PlacedMesh {
        uint64_t firstFace;
        const aiMesh* mesh;
        aiMatrix4x4 world;
    };
    std::vector<PlacedMesh> meshes;
    uint64_t total = 0;
    // Each placement gets a run of consecutive face numbers that starts at the total so far.
    ForEachPlacedMesh(scene, [&](unsigned index, const aiMatrix4x4& world) {
        meshes.push_back({total, scene.mMeshes[index], world});
        total += scene.mMeshes[index]->mNumFaces;
    });

    std::vector<SUPoint3D> corners;
    for (const uint64_t face : ShuffledPrefix(total, count)) {
        // Finds the last placement that starts at or before `face`. With placements of 10 and 5
        // faces the runs start at 0 and 10, so face 12 is face 2 of the second. A mesh without
        // faces shares its start with the next placement, and stepping back from the upper bound
        // lands on the later one.
        const auto& [firstFace, mesh, world] = *--std::ranges::upper_bound(meshes, face, {}, &PlacedMesh::firstFace);
        for (const unsigned vertex : IndicesOf(mesh->mFaces[face - firstFace]).first(3)) {
            const aiVector3D corner = world * mesh->mVertices[vertex];
            corners.push_back({corner.x, corner.y, corner.z});
        }
    }
    return corners;
}

bool AddTriangle(SUGeometryInputRef input, size_t firstVertex) {
    OwnedLoopInput loop;
    if (!Check(SULoopInputCreate(loop.Out()), "cannot create face loop input")) return false;
    for (size_t vertex = firstVertex; vertex < firstVertex + 3; ++vertex) {
        if (!Check(SULoopInputAddVertexIndex(loop, vertex), "cannot add vertex index to loop")) return false;
    }
    // On success the input takes the loop over, hence the pointer to the handle.
    return Check(SUGeometryInputAddFace(input, loop.Out(), nullptr), "cannot add face to geometry input");
}

/// Leaves the collection the part of `count` that its faces are of `total`, rounded up.
void Thin(SUEntitiesRef entities, uint64_t total, size_t count) {
    std::vector<SUEntityRef> faces = ListEntities(entities, SURefType_Face, "face");
    const auto size = static_cast<float>(faces.size());
    // With 250 of 1000 faces and a count of 100 the share is 25, so 225 are erased. Rounding up
    // leaves a small collection at least one face as long as `count` is not zero.
    const float share = std::ceil(size / static_cast<float>(total) * static_cast<float>(count));
    if (share >= size) return;

    // The faces erased are those at the front of the list, so without the shuffle they would be
    // neighbours in listing order and not scattered.
    Shuffle(std::span(faces));
    Require(SUEntitiesErase(entities, faces.size() - static_cast<size_t>(share), faces.data()), "cannot erase faces");
}

}  // namespace

bool AiSceneToSkippedFaces(const aiScene& scene, SUEntitiesRef entities, size_t count) {
    const std::vector<SUPoint3D> corners = SampleTriangles(scene, count);
    OwnedGeometryInput input;
    if (!Check(SUGeometryInputCreate(input.Out()), "cannot create geometry input") ||
        !Check(SUGeometryInputSetVertices(input, corners.size(), corners.data()), "cannot set input vertices")) {
        return false;
    }
    // The corners come in threes, so `first` is the first vertex index of each triangle.
    for (size_t first = 0; first < corners.size(); first += 3) {
        if (!AddTriangle(input, first)) return false;
    }
    return Check(SUEntitiesFill(entities, input, true), "cannot add bbox to SU model");
}

bool SUModelToSkippedFaces(SUModelRef model, size_t count) {
    std::vector<SUEntitiesRef> collections;
    uint64_t total = 0;
    const auto weigh = [&](SUEntitiesRef entities, size_t uses) {
        size_t faces = 0;
        Require(SUEntitiesGetNumFaces(entities, &faces), "cannot get entities face count");
        if (faces > 0 && uses > 0) collections.push_back(entities);
        // Faces count as often as they show: a definition with 50 faces and 4 uses adds 200. One
        // without uses adds nothing and is not thinned.
        total += faces * uses;
    };

    weigh(GetModelEntities(model), 1);
    for (const SUComponentDefinitionRef definition : GetAllDefinitions(model)) {
        size_t uses = 0;
        Require(SUComponentDefinitionGetNumUsedInstances(definition, &uses), "cannot get number of used instances");
        weigh(GetDefinitionEntities(definition), uses);
    }

    for (const SUEntitiesRef entities : collections) Thin(entities, total, count);
    return true;
}

}  // namespace Velmora::SkpUtil
