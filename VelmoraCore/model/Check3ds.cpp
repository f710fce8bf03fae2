/*
 * Finds how deeply the nodes of a .3ds file are nested and refuses the file if that exceeds
 * `maxTreeDepth`. Each call of `Chunks` goes one level down and merges the matches of all parents
 * in file order, which matters because nodes name their parents by number.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include <boost/endian/conversion.hpp>

#include "VelmoraCore/model/AssimpReader.h"
#include "VelmoraCore/model/FileChecks.h"

namespace Velmora {
namespace {

constexpr uint16_t mainChunk = 0x4D4D;
constexpr uint16_t keyframerChunk = 0xB000;
constexpr uint16_t firstNodeChunk = 0xB002;
constexpr uint16_t lastNodeChunk = 0xB007;
constexpr uint16_t nodeHeaderChunk = 0xB010;

const unsigned char* Bytes(std::string_view data) {
    return reinterpret_cast<const unsigned char*>(data.data());
}

/// The contents of the chunks in `parents` whose IDs lie in a range.
std::vector<std::string_view> Chunks(const std::vector<std::string_view>& parents, uint16_t firstId, uint16_t lastId) {
    constexpr size_t headerSize = 6;
    std::vector<std::string_view> contents;
    for (std::string_view rest : parents) {
        while (rest.size() >= headerSize) {
            const uint16_t id = boost::endian::load_little_u16(Bytes(rest));
            // The stored size includes the header. The lower bound makes the loop advance even on
            // a size of 0, and the upper one keeps a size of 1000 with 40 bytes left at 40.
            const size_t size =
                std::clamp<size_t>(boost::endian::load_little_u32(Bytes(rest) + sizeof id), headerSize, rest.size());
            if (id >= firstId && id <= lastId) contents.push_back(rest.substr(headerSize, size - headerSize));
            rest.remove_prefix(size);
        }
    }
    return contents;
}

}  // namespace

void Check3ds(std::string_view bytes) {
    const auto keyframers = Chunks(Chunks({bytes}, mainChunk, mainChunk), keyframerChunk, keyframerChunk);
    const auto nodes = Chunks(keyframers, firstNodeChunk, lastNodeChunk);

    std::vector<size_t> depths;
    for (const std::string_view header : Chunks(nodes, nodeHeaderChunk, nodeHeaderChunk)) {
        // A header ends with the number of the node's parent.
        if (header.size() < sizeof(uint16_t)) continue;
        const size_t parent = boost::endian::load_little_u16(Bytes(header.substr(header.size() - sizeof(uint16_t))));
        // Only an earlier node counts as a parent; any other number makes a root. Parents 65535, 0
        // and 1 give depths 0, 1 and 2.
        depths.push_back(parent < depths.size() ? depths[parent] + 1 : 0);
        if (depths.back() > maxTreeDepth) throw UnreadableModel("The nodes are nested too deeply");
    }
}

}  // namespace Velmora
