#pragma once

#include <string_view>

// Each check throws `UnreadableModel` for a file that Assimp would not survive or would take for whole, and leaves
// all other faults to Assimp.
namespace Velmora {

/// Assimp recurses into a tree with up to 1.3 kB of stack a level, and a worker thread has 8 MB.
constexpr size_t maxTreeDepth = 4000;

/// Refuses nesting that is too deep, nodes that instance themselves, accessors that reach beyond their array, and an
/// index that is no integer, on which Assimp loops for ever.
void CheckCollada(std::string_view document);

/// Refuses a hierarchy that is too deep.
void Check3ds(std::string_view bytes);

/// Refuses a text file that is cut off.
void CheckStl(std::string_view bytes);

}  // namespace Velmora
