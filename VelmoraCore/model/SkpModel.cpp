/*
 * Loads a SketchUp file for display and exports changed copies of it. `LoadFile` converts
 * materials, then meshes, then the instance tree, because each step looks up indices that the one
 * before gave out. `ExportToSkp` does not write the loaded model: it opens the file at `modelPath`
 * again, replaces geometry by simplified geometry if asked, places the result and hands it to the
 * exporter. Simplified geometry and collections are matched by position alone, so their order must
 * agree wherever they are listed.
 */
#include "VelmoraCore/model/SkpModel.h"

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/export/EnscapeProxy.h"
#include "VelmoraCore/export/SkpExporter.h"
#include "VelmoraCore/model/IMeshSimplifier.h"
#include "VelmoraCore/model/SkpMaterials.h"
#include "VelmoraCore/model/SkpMeshes.h"
#include "VelmoraCore/model/SkpTree.h"
#include "VelmoraCore/session/Import.h"
#include "VelmoraCore/skp/Conversions.h"
#include "VelmoraCore/skp/Queries.h"
#include "VelmoraCore/util/Transforms.h"
#include "apputil/AtomicFile.h"
#include "apputil/Logger.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

namespace Velmora {

using namespace SkpUtil;

namespace {

// Uses up `geometry`. Edges are smoothed after the fill, since they exist only from then on.
void FillSmoothed(SUEntitiesRef entities, OwnedGeometryInput geometry) {
    Require(SUEntitiesFill(entities, geometry, true), "cannot fill entities with geometry input");
    SmoothSoftenEdges(entities);
}

/// A definition that is part of a model only for as long as this lives.
class ScratchDefinition {
public:
    explicit ScratchDefinition(SUModelRef model) : model(model) {
        Require(SUComponentDefinitionCreate(definition.Out()), "cannot create component definition");
        SUModelAddComponentDefinitions(model, 1, definition.Out());
    }
    ~ScratchDefinition() { SUModelRemoveComponentDefinitions(model, 1, definition.Out()); }

    SUEntitiesRef Entities() const {
        SUEntitiesRef entities;
        Require(SUComponentDefinitionGetEntities(definition, &entities), "cannot get temp definition entities");
        return entities;
    }

private:
    SUModelRef model;
    OwnedDefinition definition;
};

void Place(SUModelRef model, const Modifiers& modifiers) {
    // The box is passed as a function, so the model is measured only if the modifiers call for it.
    const aiMatrix4x4 placement =
        Utils::PlacementFromModifiers(modifiers, [&] { return Utils::BoundingBoxFromSUModel(model); });
    // A default matrix is the identity, which would move nothing.
    if (placement == aiMatrix4x4()) return;

    SUEntitiesRef root;
    Require(SUModelGetEntities(model, &root), "cannot get output model entities");
    const std::vector<SUEntityRef> content = ListEntities(root, SURefType_DrawingElement, "entity");
    if (content.empty()) return;

    const SUTransformation transform = GetTransformFromAssimp(placement);
    // Only top-level entities are transformed. What is nested in groups and components moves along
    // with them, so transforming it too would apply the placement twice.
    Require(SUEntitiesTransform(root, content.size(), content.data(), &transform),
            "cannot transform output model entities");
}

void WarnOfUncarriedContent(SUModelRef model) {
    std::string content;
    FetchText(Check, model, SUModelGetUncarriedContent, "uncarried content string", content);
    if (!content.empty()) Logger::Get()->warn("The export leaves out what it cannot carry: {}", content);
}

std::vector<Material> WithoutPrefix(std::vector<Material> materials, const std::string& prefix) {
    for (Material& material : materials) {
        // With the prefix "house_", "house_oak" becomes "oak", while a material called just
        // "house_" keeps its name rather than ending up with none. The prefix goes once:
        // "house_house_oak" becomes "house_oak".
        if (material.name.size() > prefix.size() && material.name.starts_with(prefix)) {
            material.name.erase(0, prefix.size());
        }
    }
    return materials;
}

}  // namespace

SkpModel::SkpModel(Import& import, ErrorQueue& errors) : Model(import, errors), modelPath(import.GetModelPath()) {}

SkpModel::~SkpModel() {
    // The simplifier was handed a reference to this object for its warm-up. It belongs to the base
    // class and would otherwise outlive the members declared here, so it has to go first.
    simplifier.reset();
}

bool SkpModel::LoadFile(const fs::path& path) {
    Logger::Get()->info("Loading SKP file: {}", path);
    model = OpenModel(path, errors);
    if (!model || !FetchText(Check, model, SUModelGetName, "model name string", name)) return false;

    Logger::Get()->info("Converting materials...");
    std::map<int, size_t> materialIdToIndex;
    // Comes before the meshes, whose instances look their material up in this table. A material
    // that fails is missing from it, and its faces get no material index.
    ConvertMaterials(model, materials, materialIdToIndex, import);

    Logger::Get()->info("Converting definitions to meshes...");
    MeshList converted;
    DefinitionMeshes definitionMeshes;
    // All collections append to the one list `converted`, so a mesh index is valid for the whole
    // model and not just within its collection.
    definitionMeshes[rootMeshesKey] = SUEntitiesToMeshes(GetModelEntities(model), converted, materialIdToIndex);
    for (const SUComponentDefinitionRef definition : GetAllDefinitions(model)) {
        definitionMeshes[GetDefinitionEntityID(definition)] =
            SUEntitiesToMeshes(GetDefinitionEntities(definition), converted, materialIdToIndex);
    }
    meshes = ToMeshVector(std::move(converted));

    Logger::Get()->info("Converting tree...");
    root = ConvertTree(model, materialIdToIndex, definitionMeshes);

    const std::vector<Placements> meshPlacements = MeshPlacements();
    for (const int32_t owner : GetAllEntitiesCollectionOwners(model, true)) {
        // A collection is one object with all its materials, and two are things of their own however alike they
        // stand: each is a group of its own.
        Placements collection{.group = collectionPlacements.size()};
        // In this block `meshes` is the table entry and hides the member of that name.
        if (const auto meshes = definitionMeshes.find(owner); meshes != definitionMeshes.end()) {
            for (const TreeNode::MeshInstance& instance : meshes->second) {
                const Placements& placed = meshPlacements.at(instance.meshIndex);
                // The largest count is taken, not the sum, because the meshes of a collection
                // appear together: two materials in a component placed 3 times make a count of 3,
                // not 6.
                collection.count = std::max(collection.count, placed.count);
                collection.largestScale = std::max(collection.largestScale, placed.largestScale);
            }
        }
        collectionPlacements.push_back(collection);
    }
    return true;
}

size_t SkpModel::GetMeshCount() const {
    return meshes.size();
}

const aiMesh* SkpModel::GetMesh(size_t index) const {
    return &meshes.at(index);
}

std::vector<SUEntitiesRef> SkpModel::GetSkpEntitiesCollections(bool facesOnly) const {
    return GetAllEntitiesCollections(model, facesOnly);
}

std::map<int, size_t> SkpModel::GetSkpMaterialEntityIDsToIndices() const {
    std::map<int, size_t> indices;
    for (const SUMaterialRef material : GetMaterials(model)) {
        // The index is the number of entries so far, so materials with the IDs 7 and 9 get 0 and
        // 1.
        indices.emplace(GetMaterialEntityID(material), indices.size());
    }
    return indices;
}

void SkpModel::WarmUpSimplification(bool preserveUvs, bool preserveNormals) {
    simplifier->WarmUpSkp(*this, preserveUvs, preserveNormals);
}

std::vector<OwnedGeometryInput> SkpModel::Simplify(SUModelRef target, float level, bool preserveUvs,
                                                   bool preserveNormals) const {
    const auto inputs =
        simplifier->GetSimplifiedSkpGeometry(*this, GetMaterials(target), level, preserveUvs, preserveNormals);
    return std::vector<OwnedGeometryInput>(inputs.begin(), inputs.end());
}

std::shared_ptr<std::vector<aiMesh>> SkpModel::GetSimplifiedMeshes(float level, bool preserveUvs,
                                                                   bool preserveNormals) const {
    MeshList simplified;
    for (OwnedGeometryInput& geometry : Simplify(model, level, preserveUvs, preserveNormals)) {
        // The geometry passes through a definition of the loaded model, so that SketchUp makes the
        // faces and smooth edges from which the meshes are read. Each pass of the loop removes its
        // own definition again, also when a call throws, so the model does not gather them.
        const ScratchDefinition scratch(model);
        FillSmoothed(scratch.Entities(), std::move(geometry));
        // Only the meshes are wanted. The instances are dropped, hence the empty material table.
        SUEntitiesToMeshes(scratch.Entities(), simplified, {});
    }
    return std::make_shared<std::vector<aiMesh>>(ToMeshVector(std::move(simplified)));
}

OwnedModel SkpModel::GenerateOutputModel(const Modifiers& modifiers, bool proxy) const {
    // Unlike in `LoadFile`, a file that cannot be opened throws here, so the code below need not
    // test the model.
    OwnedModel output = OpenModel(modelPath, errors, Require);

    if (!proxy && ExportsSimplifiedGeometry(modifiers)) {
        // Painted with the materials of `output`, not of the loaded model, since the geometry is
        // to be filled into `output`.
        auto geometry =
            Simplify(output, modifiers.simplificationLevel.value(), modifiers.simplificationPreserveUvs.value(),
                     modifiers.simplificationPreserveNormals.value());
        const std::vector<SUEntitiesRef> collections = GetAllEntitiesCollections(output, true);
        // Checked before anything is erased: geometry number i goes to collection number i, and
        // with unequal counts the pairs could not be trusted.
        if (geometry.size() != collections.size()) {
            throw std::out_of_range("the simplified geometry does not fit the file");
        }
        for (size_t i = 0; i < collections.size(); ++i) {
            // Filling adds to what is there, so the original faces have to go first or both
            // versions would be exported.
            EraseEntitiesGeometry(collections[i]);
            FillSmoothed(collections[i], std::move(geometry[i]));
        }
    }
    // Placed last, so a bounding box is taken from the geometry that the output really holds.
    Place(output, modifiers);
    return output;
}

void SkpModel::KeepOriginalIfOverwritten(const fs::path& outputPath) const {
    // An output path that does not exist yet sets the error code instead of throwing and counts as
    // a different file.
    if (boost::system::error_code missing; !fs::equivalent(outputPath, modelPath, missing)) return;
    // The copy keeps the file name, because `ExportToSkp` derives the material prefix from the
    // stem of `modelPath`.
    const fs::path copy = folderOfOriginal.emplace() / modelPath.filename();
    BrennickUtil::WriteFileAtomically(copy, BrennickUtil::ReadFile(modelPath));
    // Switched only after the copy is complete. If writing it throws, `modelPath` still names the
    // file it named before.
    modelPath = copy;
}

bool SkpModel::ExportToSkp(const fs::path& outputPath, const std::vector<Material>& given, const Options& options,
                           const Modifiers& modifiers, const std::vector<fs::path>& sourceFolders, bool singleMaterial,
                           bool theaModPath) const {
    // Names that an earlier export gave carry the stem of that file, which this one replaces rather than adds to.
    const bool renames = options.prefixMaterials && modifiers.overwriteSkpMaterials.value();
    const std::vector<Material> materials =
        renames ? WithoutPrefix(given, BrennickUtil::ToValidUtf8(modelPath.stem().string()) + "_") : given;
    // Has to come before the exporter writes, which may replace the very file that this export and
    // later ones read from.
    KeepOriginalIfOverwritten(outputPath);
    // The companion's path can be that of the loaded file even where the output's is not, so it
    // gets the same test.
    if (modifiers.proxyEnscape.value()) KeepOriginalIfOverwritten(CompanionOf(outputPath, fullGeometryEnding));
    const OwnedModel output = GenerateOutputModel(modifiers, false);
    WarnOfUncarriedContent(output);

    // The proxies stand in for the full geometry, so this second copy is placed but not
    // simplified. Without a proxy it stays empty and `output` is passed for both.
    const OwnedModel fullGeometry = modifiers.WantsProxy() ? GenerateOutputModel(modifiers, true) : OwnedModel();
    std::shared_ptr<const aiScene> proxyScene;
    if (modifiers.proxyThea.value() || modifiers.proxyVray.value()) {
        proxyScene = GenerateOutputAiScene(modifiers, materials, singleMaterial, true);
    }
    return SkpExporter(errors).ExportSkp(output, fullGeometry ? fullGeometry : output, proxyScene, materials, options,
                                         modifiers, sourceFolders, outputPath, theaModPath);
}

}  // namespace Velmora
