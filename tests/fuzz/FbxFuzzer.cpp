#include <cstdint>
#include <cstdlib>

#include "platform/fbx/Check.h"
#include "platform/fbx/Reader.h"
#include "platform/fbx/upgrade/Upgrade.h"

namespace {

/// Refusing the input is fine; any other exception is a finding.
template <typename Step>
void MayRefuse(Step step) {
    try {
        step();
    } catch (const Fbx::FormatError&) {
    }
}

void DecodeAll(const Fbx::Node& parent) {
    for (const Fbx::Node& node : parent.children) {
        MayRefuse([&] { node.name == "Content" ? node.Content().size() : node.Reals().size(); });
        DecodeAll(node);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    MayRefuse([&] { Fbx::ReadVersion(file); });

    Fbx::Node document;
    MayRefuse([&] { document = Fbx::ReadDocument(file); });
    MayRefuse([&] { Fbx::CheckSafeForAssimp(document); });
    DecodeAll(document["Objects"]);

    std::string upgraded;
    MayRefuse([&] { upgraded = Fbx::Upgrade(document); });
    if (upgraded.empty()) return 0;

    // What was written must be readable, however odd its source.
    const Fbx::Node copy = Fbx::ReadDocument(upgraded);
    if (Fbx::ReadVersion(upgraded) != 7300) std::abort();
    MayRefuse([&] { Fbx::CheckSafeForAssimp(copy); });
    return 0;
}
