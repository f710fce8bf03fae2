/*
 * Builds small SketchUp models for the tests and reads them back from disk. `Drawing` owns a model
 * and a temporary folder; its methods add groups, definitions and instances, while `AddTriangles`
 * fills any entities with faces that can be told apart by height. `Saved` writes the model to a
 * file and reads it again, so tests examine what was stored. Each SketchUp call passes through
 * `Ok`, which checks its result.
 */
#pragma once

#include <vector>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/skp/Queries.h"
#include "tests/support/SavedModel.h"
#include "tests/support/Support.h"

namespace Testing {

inline void Ok(SUResult result) {
    Velmora::SkpUtil::Require(result, "cannot prepare the test");
}

// The matrix is stored column by column, so the offset fills the last column: `Translation(2, 0,
// 0)` ends in 2, 0, 0, 1.
inline SUTransformation Translation(double x, double y, double z) {
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}};
}

/// A new model to draw in.
struct Drawing {
    Drawing() {
        Ok(SUModelCreate(model.Out()));
        root = Velmora::SkpUtil::GetModelEntities(model);
    }

    // `content` receives the entities inside the new group. The group belongs to the model once
    // added, so neither reference may be used after the drawing is gone.
    SUGroupRef AddGroup(SUEntitiesRef parent, SUEntitiesRef& content,
                        const SUTransformation& at = Translation(0, 0, 0)) {
        Velmora::SkpUtil::OwnedGroup group;
        Ok(SUGroupCreate(group.Out()));
        Ok(SUEntitiesAddGroup(parent, group));
        Ok(SUGroupSetTransform(group, &at));
        Ok(SUGroupGetEntities(group, &content));
        return group;
    }

    SUComponentDefinitionRef AddDefinition() {
        Velmora::SkpUtil::OwnedDefinition definition;
        Ok(SUComponentDefinitionCreate(definition.Out()));
        Ok(SUModelAddComponentDefinitions(model, 1, definition.Out()));
        return definition;
    }

    static SUComponentInstanceRef AddInstance(SUEntitiesRef parent, SUComponentDefinitionRef definition) {
        Velmora::SkpUtil::OwnedInstance instance;
        Ok(SUComponentDefinitionCreateInstance(definition, instance.Out()));
        Ok(SUEntitiesAddInstance(parent, instance, nullptr));
        return instance;
    }

    /// Places a new definition in the root once for each transformation, and gives its content.
    SUEntitiesRef AddComponent(const char* name, const std::vector<SUTransformation>& placements) {
        const SUComponentDefinitionRef definition = AddDefinition();
        Ok(SUComponentDefinitionSetName(definition, name));
        // With no placements the definition still joins the model, but nothing uses it.
        for (const SUTransformation& at : placements) {
            Ok(SUComponentInstanceSetTransform(AddInstance(root, definition), &at));
        }
        return Velmora::SkpUtil::GetDefinitionEntities(definition);
    }

    fs::path Save(const fs::path& path) {
        Ok(SUModelSaveToFileWithVersion(model, path.c_str(), SUModelVersion_SU8));
        return path;
    }

    // Each call writes over the same file, and later changes to the drawing do not reach a model
    // already read.
    std::unique_ptr<skp::Model> Saved() { return ReadSaved(Save(file)); }

    // `folder` must come before `file`, which is built from it. It is also destroyed after
    // `model`, since members go in reverse order.
    TemporaryFolder folder;
    fs::path file = folder / "drawing.skp";
    Velmora::SkpUtil::OwnedModel model;
    SUEntitiesRef root;
};

/// A loop over `count` vertices in a row.
inline Velmora::SkpUtil::OwnedLoopInput LoopOver(size_t first, size_t count) {
    Velmora::SkpUtil::OwnedLoopInput loop;
    Ok(SULoopInputCreate(loop.Out()));
    for (size_t k = 0; k < count; ++k) Ok(SULoopInputAddVertexIndex(loop, first + k));
    return loop;
}

/// Triangle i lies at the height i.
inline void AddTriangles(SUEntitiesRef entities, size_t count) {
    Velmora::SkpUtil::OwnedGeometryInput input;
    Ok(SUGeometryInputCreate(input.Out()));
    for (size_t i = 0; i < count; ++i) {
        const double z = i;
        // Corners run anticlockwise seen from above, so the faces point up. No vertex is shared
        // between triangles: triangle 2 uses vertices 6, 7 and 8.
        for (const SUPoint3D corner : {SUPoint3D{0, 0, z}, {1, 0, z}, {0, 1, z}}) {
            Ok(SUGeometryInputAddVertex(input, &corner));
        }
        // The geometry input takes over the loop, so it is passed by address.
        Ok(SUGeometryInputAddFace(input, LoopOver(3 * i, 3).Out(), nullptr));
    }
    Ok(SUEntitiesFill(entities, input, true));
}

}  // namespace Testing
