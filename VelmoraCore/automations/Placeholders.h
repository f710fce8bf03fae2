#pragma once

#include <string>
#include <string_view>

namespace Velmora {

class Import;
struct Material;

/// Replaces {model name}, {material name} and {source folder}, in that order, whatever their case and inner spacing.
/// Throws `std::length_error` when that makes the text far longer than any name or path.
std::string fillTemplate(std::string_view templateText, const Material& material, const Import& import);

}  // namespace Velmora
