#pragma once

#include "platform/sketchup/file/Draft.h"
#include "platform/sketchup/file/Record.h"

namespace skp {

/// From a record that holds a list of attributes. A face's texture placements go into `draft`.
Attributes ReadAttributes(const Record& holder, Draft& draft);

/// From a record that holds keys and values in turn.
Dictionary ReadDictionary(std::string name, const Record& entries, uint16_t keyTag);

}  // namespace skp
