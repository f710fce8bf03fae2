#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "VelmoraCore/materials/Material.h"

// The steps of `Material::toSU` that describe a material to each render engine, in attribute dictionaries.
namespace Velmora {

/// A material as the files of one output folder see it.
struct OutputMaterial {
    const Material& material;
    const boost::filesystem::path& folder;
    const Options& options;

    /// How to refer to a map, or an empty text for an absent one.
    std::string Map(MapType slot) const {
        return material.HasMap(slot) ? material.GetMapFilename(slot, options, folder) : std::string();
    }
};

/// The plugins are named after `name`, which must be that of the SketchUp material.
void WriteVrayData(SUEntityRef entity, const OutputMaterial& output, const std::string& name);
void WriteTheaData(SUEntityRef entity, const OutputMaterial& output);
void WriteEnscapeData(SUEntityRef entity, const OutputMaterial& output);

}  // namespace Velmora
