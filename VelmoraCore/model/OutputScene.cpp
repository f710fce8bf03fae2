#include <span>
#include <stdexcept>

#include "VelmoraCore/model/Model.h"
#include "VelmoraCore/model/ScenePtr.h"
#include "VelmoraCore/util/Meshes.h"
#include "VelmoraCore/util/Transforms.h"
#include "apputil/StringUtil.h"

namespace Velmora {
namespace {

using MeshList = std::shared_ptr<const std::vector<aiMesh>>;

/// A mesh of the output scene: one of the source meshes in one material.
struct MeshUse {
    size_t source = 0;
    bool drawn = false;
    std::optional<size_t> material;
};

/// Lets `view` read the arrays of `source`, since copying them would cost an allocation for every face.
void Borrow(aiMesh& view, const aiMesh& source) {
    view.mPrimitiveTypes = source.mPrimitiveTypes;
    view.mNumVertices = source.mNumVertices;
    view.mVertices = source.mVertices;
    view.mNormals = source.mNormals;
    view.mTextureCoords[0] = source.mTextureCoords[0];
    view.mNumFaces = source.mNumFaces;
    view.mFaces = source.mFaces;
}

/// An empty scene for meshes that only borrow their arrays. It keeps `lender` alive.
std::shared_ptr<aiScene> NewBorrowingScene(MeshList lender) {
    const auto deleter = [lender = std::move(lender)](aiScene* scene) {
        const aiMesh nothing;
        for (aiMesh* view : std::span(scene->mMeshes, scene->mNumMeshes)) Borrow(*view, nothing);
        SceneDeleter()(scene);
    };
    return {new aiScene, deleter};
}

/// Adds to one of Assimp's owning arrays, which must have room. Its count never includes an unset entry.
template <typename T>
T& Append(T** array, unsigned& count) {
    array[count] = new T;
    return *array[count++];
}

MeshList SimplifiedMeshes(const Model& model, const Modifiers& modifiers) {
    MeshList meshes = model.GetSimplifiedMeshes(*modifiers.simplificationLevel, *modifiers.simplificationPreserveUvs,
                                                *modifiers.simplificationPreserveNormals);
    if (!meshes) throw std::runtime_error("the simplified meshes are not available");
    return meshes;
}

MeshList SmoothedMeshes(const Model& model, float degrees) {
    const auto meshes = std::make_shared<std::vector<aiMesh>>(model.GetMeshCount());
    for (size_t i = 0; i < meshes->size(); ++i) {
        Utils::CopyMeshWithNewNormals(*model.GetMesh(i), (*meshes)[i], degrees);
    }
    return meshes;
}

/// The meshes that stand in for the model's own, or null when those serve as they are.
MeshList ReplacementMeshes(const Model& model, const Modifiers& modifiers, bool proxy) {
    if (model.GetMeshCount() == 0) return nullptr;
    if (!proxy && ExportsSimplifiedGeometry(modifiers)) return SimplifiedMeshes(model, modifiers);
    if (modifiers.smoothAngle > 0) return SmoothedMeshes(model, *modifiers.smoothAngle);
    return nullptr;
}

/// The first instance of a mesh decides its material; a later one that wants another gets a duplicate.
unsigned UseMesh(const TreeNode::MeshInstance& instance, std::vector<MeshUse>& uses) {
    MeshUse& first = uses.at(instance.meshIndex);
    const MeshUse wanted{first.source, true, instance.material};
    if (!first.drawn || (wanted.material && wanted.material == first.material)) {
        first = wanted;
        return static_cast<unsigned>(instance.meshIndex);
    }
    uses.push_back(wanted);
    return static_cast<unsigned>(uses.size() - 1);
}

/// Makes the tree of `node` the only child of `parent`.
void TreeNodeToAiNode(const TreeNode& node, aiNode& parent, std::vector<MeshUse>& uses) {
    const auto convert = [&uses](const TreeNode& source, aiNode* above) {
        aiNode& target = Append(above->mChildren, above->mNumChildren);
        target.mParent = above;
        target.mName.Set(source.name);
        target.mTransformation = source.transformation;
        if (!source.children.empty()) target.mChildren = new aiNode*[source.children.size()];
        if (!source.meshes.empty()) target.mMeshes = new unsigned[source.meshes.size()];
        for (const auto& instance : source.meshes) target.mMeshes[target.mNumMeshes++] = UseMesh(instance, uses);
        return &target;
    };
    parent.mChildren = new aiNode*[1];
    Traverse(node, convert, &parent);
}

void AddMaterials(aiScene& scene, const std::vector<Material>& materials) {
    scene.mMaterials = new aiMaterial*[materials.size()];
    for (const Material& material : materials) {
        aiString name;
        name.Set(BrennickUtil::Replace(material.name, " ", "_"));
        Append(scene.mMaterials, scene.mNumMaterials).AddProperty(&name, AI_MATKEY_NAME);
    }
}

}  // namespace

std::shared_ptr<const aiScene> Model::GenerateOutputAiScene(const Modifiers& modifiers,
                                                            const std::vector<Material>& materials, bool singleMaterial,
                                                            bool proxy) const {
    const MeshList replacements = ReplacementMeshes(*this, modifiers, proxy);
    const std::shared_ptr<aiScene> scene = NewBorrowingScene(replacements);
    AddMaterials(*scene, materials);

    std::vector<MeshUse> uses(GetMeshCount());
    for (size_t i = 0; i < uses.size(); ++i) uses[i].source = i;
    scene->mRootNode = new aiNode;
    TreeNodeToAiNode(root, *scene->mRootNode, uses);

    scene->mMeshes = new aiMesh*[uses.size()];
    for (const MeshUse& use : uses) {
        aiMesh& mesh = Append(scene->mMeshes, scene->mNumMeshes);
        Borrow(mesh, replacements ? replacements->at(use.source) : *GetMesh(use.source));
        const size_t material = use.material.value_or(0);
        if (!singleMaterial && material < materials.size()) mesh.mMaterialIndex = static_cast<unsigned>(material);
    }

    scene->mRootNode->mTransformation =
        Utils::PlacementFromModifiers(modifiers, [&] { return Utils::BoundingBoxFromAiScene(*scene); });
    return scene;
}

}  // namespace Velmora
