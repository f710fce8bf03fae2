#include "VelmoraCore/automations/Placeholders.h"

#include <algorithm>
#include <stdexcept>

#include "VelmoraCore/materials/Material.h"
#include "VelmoraCore/session/Import.h"
#include "apputil/StringUtil.h"

namespace Velmora {
namespace {

// A few dozen rules that each double a name would otherwise take all memory.
constexpr size_t maxGrownLength = 64 * 1024;

/// The length of "{ first second }" at the start of `text`, or 0. Matched by hand, since `std::regex` takes stack for
/// every blank of a run.
size_t MatchPlaceholder(std::string_view text, std::string_view first, std::string_view second) {
    size_t end = 0;
    for (const std::string_view token : std::initializer_list<std::string_view>{"{", first, second, "}"}) {
        end = std::min(text.find_first_not_of(" \t\n\v\f\r", end), text.size());
        if (BrennickUtil::ToLowerCase(text.substr(end, token.size())) != token) return 0;
        end += token.size();
    }
    return end;
}

std::string Fill(std::string_view text, std::string_view first, std::string_view second, std::string_view value) {
    const size_t maxLength = std::max(text.size(), maxGrownLength);
    std::string filled;
    for (size_t brace; (brace = text.find('{')) != std::string_view::npos;) {
        const size_t length = MatchPlaceholder(text.substr(brace), first, second);
        filled.append(text.substr(0, brace)).append(length ? value : "{");
        text.remove_prefix(brace + std::max<size_t>(length, 1));
        if (filled.size() > maxLength) throw std::length_error("the filled template is too long");
    }
    return filled.append(text);
}

}  // namespace

std::string fillTemplate(std::string_view templateText, const Material& material, const Import& import) {
    std::string text = Fill(templateText, "model", "name", import.GetModelName());
    text = Fill(text, "material", "name", material.name);
    return Fill(text, "source", "folder", import.GetModelPath().parent_path().string());
}

}  // namespace Velmora
