#pragma once

#include <string>
#include <string_view>

namespace Fbx {

/// Whether `text` is base64, with its padding or without.
bool IsBase64(std::string_view text);

/// Throws `FormatError` unless `text` is base64.
void AppendBase64Decoded(std::string_view text, std::string& bytes);

}  // namespace Fbx
