#pragma once

#include <memory>
#include <stdexcept>

#include <boost/filesystem/path.hpp>

#include "platform/sketchup/model/Entities.h"

// Image files, and the textures and placed images made of them.
namespace skp {

struct ImageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// By the bytes, since files often have the wrong extension.
std::optional<Bitmap::Format> FormatOf(std::string_view bytes);

/// A texture whose tile has one inch for each pixel. It embeds a PNG or JPEG file as it is and any other image as PNG;
/// those made of the same file share their bitmap. Throws `ImageError` or `boost::filesystem::filesystem_error`.
Texture LoadTexture(const boost::filesystem::path& path);

/// In the format that the extension names, or as it is when that format cannot be written.
/// Throws `boost::filesystem::filesystem_error`.
void WriteBitmap(const Bitmap& bitmap, const boost::filesystem::path& path);

/// The definition behind a placed image: one face from the origin that shows exactly one tile.
std::shared_ptr<Definition> MakeImageDefinition(const Texture& texture);

}  // namespace skp
