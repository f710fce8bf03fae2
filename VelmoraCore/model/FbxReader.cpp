/*
 * Loads an FBX scene, first converting a file whose version is below `firstVersionOfAssimp` and
 * reading the result instead. Embedded textures are extracted beside the given model; if that
 * fails, a warning is queued and loading goes on.
 */
#include "VelmoraCore/model/FbxReader.h"

#include <memory>

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/model/AssimpReader.h"
#include "VelmoraCore/util/Fbx.h"
#include "apputil/Logger.h"

namespace Velmora {
namespace {

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

constexpr int firstVersionOfAssimp = 7;

// As a deleter it removes the file on disk, not the path object, which stays a local of the
// caller. A failed removal is ignored.
struct RemoveFile {
    void operator()(const fs::path* file) const {
        boost::system::error_code ignored;
        fs::remove(*file, ignored);
    }
};

void ExtractMedia(const fs::path& path, ErrorQueue& errors) {
    Logger::Get()->info("Extract embedded texture files from FBX to {}.fbm...", path.stem());
    if (!Utils::ExtractEmbeddedTexturesFromFBX(path)) errors.PushWarning({ErrorCode::EmbeddedTexturesNotExtracted});
    Logger::Get()->info("Finished extracting embedded textures from FBX");
}

ScenePtr ReadUpdatedCopy(const fs::path& path, int version, ErrorQueue& errors) {
    Logger::Get()->info("FBX file version {} is too old, updating...", version);
    const fs::path updated = Utils::UpdateFBXFile(path);
    // If the update gave back the path itself, the pointer is null and the user's own file is not
    // removed.
    const std::unique_ptr<const fs::path, RemoveFile> copy(updated == path ? nullptr : &updated);
    Logger::Get()->info("FBX file updated");

    // The materials look for their maps beside the model, not beside the copy.
    if (copy) ExtractMedia(path, errors);
    // The copy is removed only after this call has returned or thrown.
    return ReadScene(updated);
}

}  // namespace

ScenePtr ReadFbxScene(const fs::path& path, ErrorQueue& errors) {
    const int version = Utils::GetFBXVersion(path);
    if (version < firstVersionOfAssimp) return ReadUpdatedCopy(path, version, errors);
    ExtractMedia(path, errors);
    return ReadScene(path);
}

}  // namespace Velmora
