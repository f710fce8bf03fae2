#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BrennickUtil {

/// The first image of a file at 8 bits a channel: rows top to bottom, texels left to right, channels interleaved.
/// Colours are never multiplied by alpha.
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;                ///< 1 to 4: grey, grey and alpha, RGB or RGBA.
    std::vector<std::string> names;  ///< One a channel, as the writers are to label them.
    std::vector<uint8_t> data;       ///< width × height × channels bytes.

    size_t Count() const { return size_t(width) * size_t(height); }
};

}  // namespace BrennickUtil
