#pragma once

#include <memory>
#include <string>
#include <vector>

#include <assimp/scene.h>
#include <boost/filesystem/path.hpp>

#include "VelmoraCore/materials/Material.h"
#include "VelmoraCore/model/TreeNode.h"
#include "VelmoraCore/settings/Error.h"
#include "VelmoraCore/settings/Modifiers.h"
#include "VelmoraCore/settings/Options.h"

namespace Velmora {

class IMeshSimplifier;
class Import;

/// A loaded model file: an instance tree over a list of meshes and a list of materials. The meshes do not change once
/// `LoadFile` has returned, so any thread may read them.
///
/// The destructor of a derived class must begin with `simplifier.reset()`: the warm-up thread may still be reading it.
class Model {
public:
    Model(Import& import, ErrorQueue& errors);
    virtual ~Model();

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    /// Gives false for a file that the reader refuses, as a rule with the reason queued. Other failures throw.
    virtual bool LoadFile(const boost::filesystem::path& path) = 0;

    /// Writes the model with `materials`, which run parallel to its own. Every field of `modifiers` that has a default
    /// must be set. May throw.
    virtual bool ExportToSkp(const boost::filesystem::path& outputPath, const std::vector<Material>& materials,
                             const Options& options, const Modifiers& modifiers,
                             const std::vector<boost::filesystem::path>& sourceFolders, bool singleMaterial,
                             bool theaModPath) const = 0;

    virtual size_t GetMeshCount() const = 0;

    /// Throws for an index beyond the meshes.
    virtual const aiMesh* GetMesh(size_t index) const = 0;

    /// Starts preparing the simplifier in the background.
    virtual void WarmUpSimplification(bool preserveUvs, bool preserveNormals) = 0;

    /// The meshes with about `level` (0 to 1) of their faces removed, or null with the failure queued.
    /// `aiMesh` has no sound copy or move, so the list must not be copied or resized.
    virtual std::shared_ptr<std::vector<aiMesh>> GetSimplifiedMeshes(float level, bool preserveUvs,
                                                                     bool preserveNormals) const = 0;

    /// The scene that the exporters read: this model's tree below a root that scales, turns and moves it as `modifiers`
    /// ask, with one material a mesh. `proxy` asks for the full geometry at any simplification level.
    /// The scene reads the model's own vertices and faces, so it must not be used once the model is gone.
    /// Never null: a failed simplification throws.
    struct Placements {
        size_t count = 0;  ///< None for a mesh that the tree does not place.
        double largestScale = 0;
        /// Alike for meshes that the same nodes place, the parts of one object, so that one surface can run on from
        /// one into the other.
        size_t group = 0;
    };

    /// For each mesh, how often the tree shows it, the largest factor by which it does, and its group.
    std::vector<Placements> MeshPlacements() const;

    /// The diagonal of a box around all that the tree shows, in the model's units; 0 for nothing.
    double PlacedSize() const;

    std::shared_ptr<const aiScene> GenerateOutputAiScene(const Modifiers& modifiers,
                                                         const std::vector<Material>& materials, bool singleMaterial,
                                                         bool proxy) const;

    Import& import;
    Modifiers modifiers;  ///< Only the values that the file itself gives.
    std::string name;
    TreeNode root;
    std::vector<Material> materials;  ///< As read from the file.
    std::unique_ptr<IMeshSimplifier> simplifier;
    ErrorQueue& errors;
};

/// Whether the exported model gets simplified geometry in place of the full one.
bool ExportsSimplifiedGeometry(const Modifiers& modifiers);

}  // namespace Velmora
