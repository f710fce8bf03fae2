/*
 * Feeds arbitrary bytes through the FBX code in sequence: version, document, safety check, node
 * contents, embedded media and upgrade. A FormatError counts as a refusal and the run goes on; an
 * abort or an exception that escapes is a finding. Whatever Upgrade writes is then read back as
 * version 7300.
 */
#include <cstdint>
#include <cstdlib>

#include <boost/filesystem/operations.hpp>

#include "apputil/Files.h"
#include "platform/fbx/Check.h"
#include "platform/fbx/Media.h"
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
    // After a refusal the document stays empty, and the later steps run on that.
    MayRefuse([&] { document = Fbx::ReadDocument(file); });
    MayRefuse([&] { Fbx::CheckSafeForAssimp(document); });
    DecodeAll(document["Objects"]);

    // Embedded files go into their folder, and nowhere else.
    static const BrennickUtil::TemporaryFolder folder;
    const boost::filesystem::path media = Fbx::MediaFolder(folder / "model.fbx");
    try {
        Fbx::ExtractMedia(document, media);
    } catch (const std::runtime_error&) {
    }
    for (const auto& entry : boost::filesystem::directory_iterator(folder.Path())) {
        if (entry.path() != media) std::abort();
    }
    if (boost::filesystem::exists(media)) {
        for (const auto& entry : boost::filesystem::directory_iterator(media)) {
            // symlink_status looks at the entry itself, so a link is caught even when it leads to
            // a regular file.
            if (!boost::filesystem::is_regular_file(entry.symlink_status())) std::abort();
        }
        // The folder is static and serves every input, so one input's media must not remain for
        // the next.
        boost::filesystem::remove_all(media);
    }

    std::string upgraded;
    MayRefuse([&] { upgraded = Fbx::Upgrade(document); });
    if (upgraded.empty()) return 0;

    // What was written must be readable, however odd its source.
    const Fbx::Node copy = Fbx::ReadDocument(upgraded);
    if (Fbx::ReadVersion(upgraded) != 7300) std::abort();
    MayRefuse([&] { Fbx::CheckSafeForAssimp(copy); });
    return 0;
}
