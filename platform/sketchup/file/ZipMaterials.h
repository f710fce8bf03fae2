#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/sketchup/file/ZipArchive.h"
#include "platform/sketchup/model/Material.h"

namespace tinyxml2 {
class XMLElement;
}

namespace skp {

/// The XML documents and images that give the materials of a ZIP container their look.
class ZipMaterials {
public:
    explicit ZipMaterials(ZipArchive& archive) : archive(archive) {}

    /// `folder` is the material's name as far as a file name can hold it; the document has the true one.
    /// A missing document or image is borne; a damaged one throws `FormatError`.
    void Read(const std::string& folder, Material& material);

private:
    std::shared_ptr<Texture> ReadTexture(const tinyxml2::XMLElement& element, const std::string& folderPath);
    std::shared_ptr<const Bitmap> ReadBitmap(const std::string& entry);

    ZipArchive& archive;
    std::unordered_map<std::string, std::shared_ptr<const Bitmap>> bitmaps;
};

}  // namespace skp
