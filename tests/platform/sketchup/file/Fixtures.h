#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/sketchup/file/SkpFile.h"
#include "platform/sketchup/model/Model.h"
#include "tests/support/Support.h"

namespace Testing {

/// The bytes of values as they lie in memory.
template <typename... T>
std::string Raw(const T&... values) {
    return (std::string(reinterpret_cast<const char*>(&values), sizeof values) + ...);
}

std::unique_ptr<skp::Model> SavedAndRead(const skp::Model& model);

/// All that a file has to keep, as lines of text that do not depend on the order of vertices or definitions.
std::string Describe(const skp::Model& model);

/// Why the bytes are refused as damaged, or "read" if they are not.
std::string Verdict(std::string_view bytes);

/// Damages the bytes in up to a thousand places. Fails the test unless each copy that is cut short is refused, and
/// each with a flipped bit is either refused or can be saved and read again.
void ExpectDamageIsSurvived(const std::string& bytes);

}  // namespace Testing
