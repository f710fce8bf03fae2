/*
 * Fills a material from its folder in the archive. `Read` parses the folder's "material.xml" for
 * the name, colour and opacity, and `ReadTexture` adds the file name, tile size and image of a
 * texture. `ReadBitmap` keeps its results by entry name, so materials that name the same entry
 * share one bitmap.
 */
#include "platform/sketchup/file/ZipMaterials.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include <tinyxml2.h>

#include "apputil/AtomicFile.h"
#include "apputil/Files.h"
#include "apputil/StringUtil.h"
#include "platform/sketchup/file/Fields.h"
#include "platform/sketchup/model/Pictures.h"

using tinyxml2::XMLElement;

namespace skp {
namespace {

// A missing attribute reads as an empty string, so callers need no null check.
std::string Text(const XMLElement& element, const char* attribute) {
    const char* text = element.Attribute(attribute);
    return BrennickUtil::ToValidUtf8(text ? text : "");
}

// The library's own conversions heed the locale.
template <typename T>
T Number(const XMLElement& element, const char* attribute, T fallback = 0) {
    const std::string text = Text(element, attribute);
    // `from_chars` leaves `fallback` as it was when the text does not start with a number or the
    // number does not fit. For a `uint8_t`, "", "abc" and "300" all give the fallback, while
    // "12px" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), fallback);
    return fallback;
}

std::shared_ptr<const Bitmap> ToBitmap(std::string bytes, const std::string& entry) {
    // Bytes of a known format are kept as they are. Others take the way through a temporary file,
    // since `LoadTexture` wants a path.
    if (const auto format = FormatOf(bytes)) return std::make_shared<Bitmap>(Bitmap{*format, std::move(bytes)});

    const BrennickUtil::TemporaryFolder folder;
    // TGA has no signature at its start, so its ending is kept as a hint. Nothing else of the
    // entry's name reaches the file system.
    const auto path = folder / (BrennickUtil::ToLowerCase(entry).ends_with(".tga") ? "image.tga" : "image");
    BrennickUtil::WriteFileAtomically(path, bytes);
    try {
        return LoadTexture(path).bitmap;
    } catch (const ImageError&) {
        // The texture then keeps its file name and tile size but has no bitmap.
        return nullptr;
    }
}

}  // namespace

void ZipMaterials::Read(const std::string& folder, Material& material) {
    material.name = folder;
    const std::string folderPath = "materials/" + folder + "/";
    const auto xml = archive.Read(folderPath + "material.xml");
    if (!xml) return;

    tinyxml2::XMLDocument document;
    Expect(document.Parse(xml->data(), xml->size()) == tinyxml2::XML_SUCCESS, "a material's document is damaged");
    // The handle passes a null root on as a null element, so the one check below covers both. The
    // library knows no namespaces, hence "mat:" is simply part of the name.
    const XMLElement* element =
        tinyxml2::XMLHandle(document.RootElement()).FirstChildElement("mat:material").ToElement();
    Expect(element != nullptr, "a material's document is empty");

    if (std::string name = Text(*element, "name"); !name.empty()) material.name = std::move(name);
    material.type = ToMaterialType(Number<uint32_t>(*element, "type"));
    material.colorize = ToColorize(Number<uint32_t>(*element, "colorizeType"));
    material.color = {Number<uint8_t>(*element, "colorRed"), Number<uint8_t>(*element, "colorGreen"),
                      Number<uint8_t>(*element, "colorBlue")};
    material.opacity = ToOpacity(Number<double>(*element, "trans"));
    material.useOpacity = Number<int>(*element, "useTrans");

    const XMLElement* texture = element->FirstChildElement("mat:texture");
    // Both the flag and the element are needed; with either one missing the material stays without
    // a texture.
    if (texture && Number<int>(*element, "hasTexture")) {
        // The colour must be set by now, because it stands in for a missing average. That average
        // is a single decimal number whose four bytes are taken over as a `Color`.
        material.texture = ReadTexture(*texture, folderPath);
        material.texture->average =
            std::bit_cast<Color>(Number(*texture, "avgColor", std::bit_cast<uint32_t>(*material.color)));
    }
}

std::shared_ptr<Texture> ZipMaterials::ReadTexture(const XMLElement& element, const std::string& folderPath) {
    auto texture = std::make_shared<Texture>();
    texture->fileName = Text(element, "textureFilename");
    texture->tile = ToTile(Number<double>(element, "xScale"), Number<double>(element, "yScale"));

    const auto images = tinyxml2::XMLConstHandle(element).FirstChildElement("mat:images");
    if (const XMLElement* image = images.FirstChildElement("mat:image").ToElement()) {
        // Either way this names an entry of the archive, never a file.
        const std::string path = Text(*image, "path");
        // In the folder "materials/Oak/", "./wood.png" becomes "materials/Oak/wood.png". A path
        // without the "./" is used unchanged.
        texture->bitmap = ReadBitmap(path.starts_with("./") ? folderPath + path.substr(2) : path);
    }
    return texture;
}

std::shared_ptr<const Bitmap> ZipMaterials::ReadBitmap(const std::string& entry) {
    // The null entry goes in before the image is read, so a missing or unreadable image is
    // remembered too. Each entry is thus inflated at most once here, which spares the archive's
    // allowance.
    const auto [known, isNew] = bitmaps.try_emplace(entry);
    if (isNew) {
        if (auto bytes = archive.Read(entry); bytes && !bytes->empty())
            known->second = ToBitmap(std::move(*bytes), entry);
    }
    return known->second;
}

}  // namespace skp
