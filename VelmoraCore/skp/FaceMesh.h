#pragma once

#include <vector>

#include <assimp/types.h>

#include "VelmoraCore/skp/Checked.h"

namespace Velmora::SkpUtil {

/// One face as triangles, in the single precision of our meshes. A failing call throws.
class FaceMesh {
public:
    explicit FaceMesh(SUFaceRef face);

    size_t VertexCount() const { return vertexCount; }
    size_t TriangleCount() const { return triangleCount; }

    // Each writes `VertexCount` vectors.
    void ReadPositions(aiVector3D* positions) const;
    void ReadNormals(aiVector3D* normals) const;
    void ReadFrontUvs(aiVector3D* uvs) const;

    /// Three for each triangle. Valid until this thread's next call.
    const std::vector<size_t>& ReadIndices() const;

private:
    Owned<SUMeshHelperRef, SUMeshHelperRelease> helper;
    size_t vertexCount = 0;
    size_t triangleCount = 0;
};

/// The entity ID of the face's front material, or 0 without one.
int32_t GetFrontMaterialID(SUFaceRef face, std::string_view failure);

}  // namespace Velmora::SkpUtil
