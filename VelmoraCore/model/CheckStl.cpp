/*
 * Refuses a text STL file that stops after a facet without closing its solid; a file with the
 * exact length of a binary one passes at once.
 */
#include <cstdint>

#include <boost/endian/conversion.hpp>

#include "VelmoraCore/model/AssimpReader.h"
#include "VelmoraCore/model/FileChecks.h"

namespace Velmora {
namespace {

/// Only the size tells: a binary file may begin with "solid" too.
bool IsBinary(std::string_view bytes) {
    constexpr size_t countOffset = 80;
    constexpr size_t headerSize = countOffset + sizeof(uint32_t);
    constexpr size_t facetSize = 50;
    if (bytes.size() < headerSize) return false;
    const auto* count = reinterpret_cast<const unsigned char*>(bytes.data() + countOffset);
    // With a count of 2 the file must have 84 + 100 = 184 bytes.
    return bytes.size() == headerSize + facetSize * boost::endian::load_little_u32(count);
}

}  // namespace

void CheckStl(std::string_view bytes) {
    if (IsBinary(bytes)) return;
    const size_t lastFacet = bytes.rfind("endfacet");
    // A file without any "endfacet" passes here.
    if (lastFacet != bytes.npos && bytes.find("endsolid", lastFacet) == bytes.npos) {
        throw UnreadableModel("The file is cut off");
    }
}

}  // namespace Velmora
