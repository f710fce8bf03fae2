#pragma once

#include <map>
#include <string>

#include "VelmoraCore/materials/Material.h"
#include "tests/support/Support.h"

namespace Testing {

using Texts = std::map<std::string, std::string>;

/// A SketchUp material written under the name "M" with the data of all three render engines.
class WrittenMaterial {
public:
    explicit WrittenMaterial(const Velmora::Material& material, const fs::path& folder = "/out",
                             const Velmora::Options& options = {});
    WrittenMaterial(const WrittenMaterial&) = delete;
    ~WrittenMaterial() { SUMaterialRelease(&handle); }

    SUMaterialRef Handle() const { return handle; }

    /// Empty without a texture.
    std::string TextureName() const;
    std::string TextureBytes() const;

    /// The text values of a dictionary.
    Texts Dictionary(const char* name) const;

    /// Every value of the V-Ray plugins as JSON, under keys like "/M params brdfs".
    Texts Vray() const;

    /// Every Thea parameter, under the identifiers of its objects and its name, joined by '|'.
    Texts Thea() const;

    /// Every Enscape text, under keys like "Opacity" and "BumpTexture|Filepath".
    Texts Enscape() const;

    /// The maps that SketchUp would show but could not read.
    std::vector<fs::path> unreadable;

private:
    SUMaterialRef handle;
};

/// Expects the given values, where "absent" stands for no such key.
void ExpectValues(const Texts& actual, const Texts& expected);

}  // namespace Testing
