/*
 * Bundles the inputs and outputs of an export with defaults, so that a test changes only what it
 * is about. Both Export overloads pass the same members to SkpExporter, and Convert builds a
 * scene, exports it and reads the result back.
 */
#pragma once

#include <stdexcept>

#include "VelmoraCore/export/SkpExporter.h"
#include "tests/support/SavedModel.h"
#include "tests/support/Scenes.h"
#include "tests/support/Support.h"

namespace Testing {

inline Velmora::Material Named(const std::string& name, Velmora::MaterialType type = Velmora::MaterialType::Generic) {
    Velmora::Material material;
    material.name = name;
    material.type = type;
    return material;
}

/// The arguments of an export to "chair.skp" in a temporary folder.
struct Exporting {
    bool Export(const aiScene& scene) {
        return Velmora::SkpExporter(errors).ExportAssimp(scene, nullptr, materials, options, modifiers, {source.Path()},
                                                         output, theaModPath);
    }

    bool Export(SUModelRef model, SUModelRef proxyModel) {
        return Velmora::SkpExporter(errors).ExportSkp(model, proxyModel, nullptr, materials, options, modifiers,
                                                      {source.Path()}, output, theaModPath);
    }

    /// Exports, and reads the file back.
    std::unique_ptr<skp::Model> Convert(const std::vector<MeshData>& meshes, const NodeData& root = {"root", {0}}) {
        // Throwing ends the test at once, where a null model would be passed on to the checks.
        if (!Export(*MakeScene(meshes, root))) throw std::runtime_error("the export failed");
        return skp::ReadSkpFile(output);
    }

    // The queue belongs to this object, so a second export adds to the errors of the first unless
    // the test clears them.
    std::vector<int> Errors() const { return Codes(errors.errors); }

    TemporaryFolder source, folder;
    // Built from the folder, which must therefore be declared before it.
    fs::path output = folder / "chair.skp";
    std::vector<Velmora::Material> materials{Named("Wood")};
    Velmora::Options options;
    Velmora::Modifiers modifiers = Velmora::Modifiers::GetDefault();
    bool theaModPath = false;
    Velmora::ErrorQueue errors;
};

}  // namespace Testing
