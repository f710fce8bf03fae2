/*
 * Builds an error text by putting the place in front of the cause, and works out whether the JSON
 * library raised it.
 */
#include "VelmoraCore/settings/ReadError.h"

#include <nlohmann/json.hpp>

namespace Velmora {
namespace {

bool Malformed(const std::exception& cause) {
    // A nested error passes its flag outward, so the innermost cause decides however many places
    // are put in front.
    if (const auto* inner = dynamic_cast<const ReadError*>(&cause)) return inner->malformed;
    return dynamic_cast<const nlohmann::json::exception*>(&cause) != nullptr;
}

}  // namespace

ReadError::ReadError(std::string_view where, const std::exception& cause)
    : runtime_error(std::string(where).append(": ").append(cause.what())), malformed(Malformed(cause)) {}

}  // namespace Velmora
