#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "apputil/Pixels.h"

// WebP through its own library rather than OpenImageIO's: that reader multiplies colours by alpha at 8 bits and that
// writer divides them out again, which loses the colours of translucent texels both ways. The format stores them
// as they are.
namespace BrennickUtil::Webp {

bool Is(std::string_view bytes);

/// With the size and channel count, before any texel is decoded; a reason stops the decoding.
using Begin = std::function<std::optional<std::string>(int width, int height, int channels)>;

/// The first frame as RGB, or RGBA when the file has alpha. Gives why not.
std::optional<std::string> Decode(std::string_view bytes, Pixels& pixels, const Begin& begin = {});

/// Lossless, with the colours under transparent texels, from RGB or RGBA. Gives why not.
std::optional<std::string> Encode(const Pixels& pixels, std::string& bytes);

}  // namespace BrennickUtil::Webp
