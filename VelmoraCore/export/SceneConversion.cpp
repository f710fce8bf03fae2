/*
 * Rebuilds an assimp scene in SketchUp in two passes. The first counts how often each mesh is
 * placed and builds a component definition for those placed more than once; the second walks the
 * node tree and adds instances of these, or a group built on the spot for any other mesh. The
 * passes share the MeshRecord list, so the first must finish before the second starts. A Context
 * goes from a node to its children and says which entities to fill and which transformation is
 * still to be applied.
 */
#include "VelmoraCore/export/SceneConversion.h"

#include <string>
#include <vector>

#include "VelmoraCore/export/EdgeSmoothing.h"
#include "VelmoraCore/export/MeshGeometry.h"
#include "VelmoraCore/export/ScaleCorrection.h"
#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Conversions.h"
#include "VelmoraCore/skp/Queries.h"
#include "VelmoraCore/util/Traverse.h"
#include "apputil/Logger.h"
#include "apputil/StringUtil.h"

using BrennickUtil::Logger;

namespace Velmora {
namespace {

using SkpUtil::Check;

struct MeshRecord {
    size_t uses = 0;
    int scaleFactor = 1;                  ///< Known once the mesh is built.
    SUComponentDefinitionRef definition;  ///< Only for a mesh with more than one use.
};

/// Where a node's content goes.
struct Context {
    SUEntitiesRef entities;
    aiMatrix4x4 transform;  ///< Accumulated since the group that `entities` belong to.
    bool onChain = true;    ///< No node above has branched. A group around everything would only be in the way.
};

// The matrix moves onto the group, so the content of the group must start again from the identity.
// A group that cannot be added gives an invalid reference.
SUEntitiesRef AddContainer(SUEntitiesRef parent, const std::string& name, const aiMatrix4x4& matrix) {
    const SUTransformation transform = SkpUtil::GetTransformFromAssimp(matrix);
    SkpUtil::OwnedGroup group;
    SUEntitiesRef entities;
    Check(SUGroupCreate(group.Out()), "cannot create container group");
    if (!Check(SUEntitiesAddGroup(parent, group), "cannot add container group to parent entities")) return {};
    Check(SUGroupSetName(group, name.c_str()), "cannot name container group");
    Check(SUGroupGetEntities(group, &entities), "cannot get container group entities");
    Check(SUGroupSetTransform(group, &transform), "cannot transform container group");
    return entities;
}

/// Shrinks a mesh that was built enlarged back to its size, then places it.
SUTransformation Placement(const aiMatrix4x4& matrix, int scaleFactor) {
    const SUTransformation transform = SkpUtil::GetTransformFromAssimp(matrix);
    SUTransformation shrink, product;
    Check(SUTransformationScale(&shrink, 1.0 / scaleFactor), "cannot create scale matrix");
    // The shrinking acts on a vertex first, so the translation in `matrix` is not shrunk with it.
    // With a factor of 10, an edge of 0.002 is stored as 0.02 and shows as 0.002 again.
    Check(SUTransformationMultiply(&transform, &shrink, &product), "cannot multiply matrices");
    return product;
}

class SceneConverter {
public:
    SceneConverter(const aiScene& scene, std::span<const SUMaterialRef> materials, const ExportRequest& request)
        : scene(scene), materials(materials), request(request), stem(request.Stem()), meshes(scene.mNumMeshes) {}

    void ConvertAiMeshes(SUModelRef model) {
        // `at` throws for an index beyond the scene's meshes. ConvertNode relies on this when it
        // indexes without a check.
        ForEachPlacedMesh(scene, [&](unsigned index, const aiMatrix4x4&) { ++meshes.at(index).uses; });
        for (unsigned index = 0; index < meshes.size(); ++index) {
            if (meshes[index].uses > 1) AddDefinition(model, index);
        }
    }

    void ConvertAiNodes(SUEntitiesRef target) {
        const auto convert = [&](const aiNode& node, const Context& context) { return ConvertNode(node, context); };
        Traverse(*scene.mRootNode, convert, Context{target, aiMatrix4x4()});
    }

private:
    std::string MeshName(unsigned index) const { return fmt::format("{}_{}", stem, index); }

    // Takes the parent's context and returns the one for the children. Suppose the root has one
    // child A, and A has two children, B with one mesh and C with two. A is the first to branch
    // and gets no group, so its transformation stays in the context; B's mesh goes straight into
    // the target, and C gets a container.
    Context ConvertNode(const aiNode& node, Context context) {
        const std::string name = BrennickUtil::ToValidUtf8(node.mName.C_Str());
        Logger::Get()->info("Converting node {}...", name);

        // The node's own matrix goes on the right, so it acts before those of its ancestors. It
        // must be included before a container is made, since the container takes the whole
        // product.
        context.transform *= node.mTransformation;
        if (node.mNumMeshes > 1 || node.mNumChildren > 1) {
            if (!context.onChain) context = {AddContainer(context.entities, name, context.transform), aiMatrix4x4()};
            // Needed after a new container too, since the assignment above puts the flag back to
            // its default, true.
            context.onChain = false;
        }

        for (const unsigned index : std::span(node.mMeshes, node.mNumMeshes)) {
            if (meshes[index].uses > 1) {
                AddInstance(meshes[index], context);
            } else {
                AddMeshGroup(index, context);
            }
        }
        return context;
    }

    void AddDefinition(SUModelRef model, unsigned index) {
        SkpUtil::OwnedDefinition definition;
        Check(SUComponentDefinitionCreate(definition.Out()), "cannot create component definition");
        Check(SUComponentDefinitionSetName(definition, MeshName(index).c_str()),
              "cannot set component definition name");
        if (!Check(SUModelAddComponentDefinitions(model, 1, definition.Out()),
                   "cannot add component definition to the model")) {
            return;
        }
        // Recorded only once the model holds the definition; otherwise the reference stays invalid
        // and adding the instances fails.
        meshes[index].definition = definition;

        SUEntitiesRef entities;
        Check(SUComponentDefinitionGetEntities(definition, &entities), "cannot get component definition entities");
        BuildMesh(entities, index);
    }

    static void AddInstance(const MeshRecord& mesh, const Context& context) {
        const SUTransformation transform = Placement(context.transform, mesh.scaleFactor);
        SkpUtil::OwnedInstance instance;
        Check(SUComponentDefinitionCreateInstance(mesh.definition, instance.Out()), "cannot create component instance");
        Check(SUEntitiesAddInstance(context.entities, instance, nullptr), "cannot add component instance to entities");
        Check(SUComponentInstanceSetTransform(instance, &transform), "cannot transform component instance");
    }

    void AddMeshGroup(unsigned index, const Context& context) {
        SkpUtil::OwnedGroup group;
        SUEntitiesRef entities;
        Check(SUGroupCreate(group.Out()), "cannot create mesh group");
        Check(SUEntitiesAddGroup(context.entities, group), "cannot add mesh group to parent entities");
        Check(SUGroupSetName(group, MeshName(index).c_str()), "cannot name mesh group");
        Check(SUGroupGetEntities(group, &entities), "cannot get mesh group entities");
        if (!BuildMesh(entities, index)) return;

        // The scale factor comes from BuildMesh, so the group cannot be placed any earlier.
        const SUTransformation transform = Placement(context.transform, meshes[index].scaleFactor);
        Check(SUGroupSetTransform(group, &transform), "cannot transform mesh group");
    }

    bool BuildMesh(SUEntitiesRef entities, unsigned index) {
        const aiMesh& mesh = *scene.mMeshes[index];
        // Fill and Placement must use the same factor, or the mesh would appear at the wrong size.
        // It is kept in the record because instances are placed long after their definition was
        // built.
        meshes[index].scaleFactor = ScaleCorrection(mesh, index, request.options);
        if (!Fill(entities, mesh, meshes[index].scaleFactor)) return false;

        // Smoothing works on edges, which exist only once the entities are filled.
        SkpUtil::SmoothSoftenEdges(entities);
        SmoothCoplanarFaces(entities, *request.modifiers.smoothCoplanar, *request.modifiers.smoothAngle);
        return true;
    }

    bool Fill(SUEntitiesRef entities, const aiMesh& mesh, int scaleFactor) const {
        SkpUtil::OwnedGeometryInput input;
        if (!Check(SUGeometryInputCreate(input.Out()), "cannot create geometry input")) return false;
        // An index beyond the list leaves the mesh unpainted. That is the case for every mesh when
        // the list is empty because no materials were added to the model.
        const bool painted = mesh.mMaterialIndex < materials.size();
        AiMeshToGeomInput(input, mesh, scaleFactor, painted ? materials[mesh.mMaterialIndex] : SUMaterialRef{});
        // The last argument welds vertices that coincide, so that neighbouring faces can share
        // edges.
        return Check(SUEntitiesFill(entities, input, true), "cannot fill entities with geometry input");
    }

    // The scene, the materials and the request are borrowed and must outlive the converter.
    const aiScene& scene;
    std::span<const SUMaterialRef> materials;
    const ExportRequest& request;
    std::string stem;
    std::vector<MeshRecord> meshes;
};

}  // namespace

void ConvertAiScene(SUModelRef model, SUEntitiesRef target, const aiScene& scene,
                    std::span<const SUMaterialRef> materials, const ExportRequest& request) {
    SceneConverter converter(scene, materials, request);

    Logger::Get()->info("Converting meshes...");
    converter.ConvertAiMeshes(model);
    Logger::Get()->info("Meshes converted");

    Logger::Get()->info("Converting nodes...");
    converter.ConvertAiNodes(target);
    Logger::Get()->info("Nodes converted");
}

}  // namespace Velmora
