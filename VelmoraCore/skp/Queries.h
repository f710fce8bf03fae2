#pragma once

#include <string>
#include <vector>

#include "platform/sketchup/include/SketchUpAPI.h"

// Questions about a SketchUp model, and changes to whole collections. A failing call throws unless noted.
namespace Velmora::SkpUtil {

std::vector<SUMaterialRef> GetMaterials(SUModelRef model);
std::vector<SUComponentDefinitionRef> GetComponentDefinitions(SUModelRef model);

/// The definitions of components, then those of groups.
std::vector<SUComponentDefinitionRef> GetAllDefinitions(SUModelRef model);

SUEntitiesRef GetModelEntities(SUModelRef model);
SUEntitiesRef GetDefinitionEntities(SUComponentDefinitionRef definition);
std::vector<SUFaceRef> GetFaces(SUEntitiesRef entities);

/// The collection's entities of one type. `noun` names them in the texts of failures.
std::vector<SUEntityRef> ListEntities(SUEntitiesRef entities, SURefType type, const std::string& noun);

// Whether there is a face or, without `countFaces`, any edge. A failure is logged and counts as none.
bool EntitiesContainGeometry(SUEntitiesRef entities, bool countFaces);
bool ModelRootContainsGeometry(SUModelRef model, bool countFaces);
bool DefinitionContainsGeometry(SUComponentDefinitionRef definition, bool countFaces);
bool InstanceContainsGeometry(SUComponentInstanceRef instance, bool countFaces);

/// The collections that hold geometry: the root, then those of `GetAllDefinitions`, used or not. Two copies of one
/// file give matching lists, which the simplification relies on.
std::vector<SUEntitiesRef> GetAllEntitiesCollections(SUModelRef model, bool countFaces);

/// For each of `GetAllEntitiesCollections`, the entity ID of its definition, or 0 for the root.
std::vector<int32_t> GetAllEntitiesCollectionOwners(SUModelRef model, bool countFaces);

/// Erases the faces and edges; instances, groups and images stay.
bool EraseEntitiesGeometry(SUEntitiesRef entities);

/// Makes every soft edge smooth as well. Failures are only logged.
bool SmoothSoftenEdges(SUEntitiesRef entities);

}  // namespace Velmora::SkpUtil
