#pragma once

#include "tests/support/Support.h"

namespace Testing {

/// A script in the place of ply2vrmesh. It notes its own path and its arguments, one a line, in "<tool>.arguments",
/// makes sure of the OBJ file, and then runs `action`, which by default passes the OBJ file off as the result.
inline fs::path WriteConverter(const fs::path& tool, const std::string& action = R"(cp "$1" "$2")") {
    return WriteFile(tool, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + tool.string() +
                               ".arguments'\n[ -s \"$1\" ] || exit 9\n" + action + "\n");
}

}  // namespace Testing
