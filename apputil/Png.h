#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// PNG through libpng itself rather than OpenImageIO, whose reader leaves libpng to print its complaints about a
// damaged file on the host's standard error. Here they go to the log.
namespace BrennickUtil::Png {

bool Is(std::string_view bytes);

struct Rows {
    /// With the size and channel count, before any row; false stops the reading.
    std::function<bool(int width, int height, int channels)> begin;
    /// Each row in turn, top first, at 8 bits a channel: grey, grey and alpha, RGB or RGBA, as the file has it.
    std::function<void(const uint8_t* row)> row;
};

/// Reads `bytes` a row at a time, and gives why it could not.
std::optional<std::string> Decode(std::string_view bytes, const Rows& rows);

}  // namespace BrennickUtil::Png
