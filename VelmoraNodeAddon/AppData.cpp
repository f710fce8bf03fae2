#include "VelmoraNodeAddon/AppData.h"

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/util/Guid.h"
#include "apputil/ConvertImage.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"
#include "apputil/Paths.h"

namespace fs = boost::filesystem;

namespace Velmora::Utils {
namespace {

using BrennickUtil::Logger;
using BrennickUtil::Paths;

constexpr char convertedTexturesFolder[] = "_converted_textures";

std::string CacheFileName(const fs::path& source, const std::string& extension) {
    const char* dot = extension.empty() || extension.starts_with('.') ? "" : ".";
    return BrennickUtil::FittingFileName(source.stem().string(),
                                         fmt::format("_{}{}{}", xg::newGuid().str(), dot, extension));
}

}  // namespace

void SetupAppData() {
    Logger::Get()->info("Preparing app data...");
    const fs::path folder = Paths::InAppDataDir(convertedTexturesFolder);
    BrennickUtil::CreateFolders(folder);
    Logger::Get()->info("App data prepared");
}

void ClearAppData() {
    Logger::Get()->info("Clearing app data...");
    fs::remove_all(Paths::InAppDataDir(convertedTexturesFolder));
    Logger::Get()->info("App data cleared");
}

fs::path ConvertAndCacheImage(const fs::path& source, const std::string& extension, ErrorQueue& errors) {
    Logger::Get()->info("Converting image {} to {}...", source, extension);
    const fs::path destination = Paths::InAppDataDir(convertedTexturesFolder) / CacheFileName(source, extension);
    Logger::Get()->info("\tImage will be stored in {}", destination);

    if (const auto result = BrennickUtil::ConvertImage(source, destination); !result.success) {
        errors.PushError({ErrorCode::ImageConversionFailed, result.message});
        Logger::Get()->error("Cannot convert image: {}", result.message);
    }
    Logger::Get()->info("Conversion done");
    return destination;
}

}  // namespace Velmora::Utils
