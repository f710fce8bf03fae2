#pragma once

#include <optional>
#include <string>

namespace BrennickUtil {

/// Confines this process, for good, to reading the files that it has open, writing to its standard output and error,
/// and the memory, threads and time that decoding an image takes: it can open, write to or connect to nothing else,
/// nor start another process. For a copy that is about to read a hostile file. Gives why it cannot.
std::optional<std::string> EnterSandbox();

}  // namespace BrennickUtil
