/*
 * Turns plain descriptions of meshes and nodes into an Assimp scene that owns all its memory.
 * MakeScene builds the node tree through NewNode, then the meshes, copying arrays with NewArray.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <assimp/scene.h>

#include "VelmoraCore/util/Meshes.h"

// Assimp scenes, written out by hand.
namespace Testing {

// Faces index into positions. Normals and uvs must be empty or as long as positions, whose size is
// the only vertex count.
struct MeshData {
    std::vector<aiVector3D> positions;
    std::vector<std::vector<unsigned>> faces;
    std::vector<aiVector3D> normals = {};
    std::vector<aiVector3D> uvs = {};
    unsigned material = 0;
};

// Meshes are indices into the list given to MakeScene, and the translation is relative to the
// parent.
struct NodeData {
    std::string name;
    std::vector<unsigned> meshes;
    aiVector3D translation = {};
    std::vector<NodeData> children = {};
};

/// A right triangle in the plane z = 0.
inline MeshData Triangle(float leg = 10) {
    return {{{0, 0, 0}, {leg, 0, 0}, {0, leg, 0}}, {{0, 1, 2}}};
}

/// A copy that Assimp may own.
template <typename T>
T* NewArray(const std::vector<T>& items) {
    // Null is how Assimp marks an absent array, such as missing normals.
    if (items.empty()) return nullptr;
    // Must be new[], since Assimp's destructors free it with delete[].
    T* array = new T[items.size()];
    std::ranges::copy(items, array);
    return array;
}

inline aiNode* NewNode(const NodeData& data) {
    auto* node = new aiNode(data.name);
    aiMatrix4x4::Translation(data.translation, node->mTransformation);
    node->mNumMeshes = data.meshes.size();
    node->mMeshes = NewArray(data.meshes);
    for (const NodeData& child : data.children) {
        aiNode* added = NewNode(child);
        // Copies the pointer and sets the child's parent.
        node->addChildren(1, &added);
    }
    return node;
}

// The default root refers to mesh 0, so the list needs at least one mesh.
inline std::shared_ptr<aiScene> MakeScene(const std::vector<MeshData>& meshes, const NodeData& root = {"root", {0}}) {
    auto scene = std::make_shared<aiScene>();
    scene->mRootNode = NewNode(root);
    scene->mMeshes = new aiMesh*[meshes.size()];
    for (const MeshData& data : meshes) {
        aiMesh& mesh = *(scene->mMeshes[scene->mNumMeshes++] = new aiMesh);
        mesh.mNumVertices = data.positions.size();
        mesh.mVertices = NewArray(data.positions);
        mesh.mNormals = NewArray(data.normals);
        mesh.mTextureCoords[0] = NewArray(data.uvs);
        mesh.mMaterialIndex = data.material;
        mesh.mFaces = new aiFace[data.faces.size()];
        for (const auto& face : data.faces) Velmora::SetIndices(mesh.mFaces[mesh.mNumFaces++], face);
    }
    return scene;
}

}  // namespace Testing
