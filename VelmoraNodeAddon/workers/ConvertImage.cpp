/*
 * Converts one image on a pool thread and answers with the path of the result. It neither tests
 * nor raises the busy flag, so it can run beside a load, and its errors travel in the worker's own
 * queue.
 */
#include "VelmoraNodeAddon/AppData.h"
#include "VelmoraNodeAddon/Calls.h"
#include "VelmoraNodeAddon/workers/ImporterWorker.h"

namespace fs = boost::filesystem;

namespace Velmora::Addon {
namespace {

class ConvertImageWorker final : public ImporterWorker {
public:
    ConvertImageWorker(fs::path sourcePath, std::string extension, v8::Local<v8::Function> callback)
        : ImporterWorker(callback, "ConvertImage", SessionUse::None),
          sourcePath(std::move(sourcePath)),
          extension(std::move(extension)) {}

private:
    void Work() override { resultPath = Utils::ConvertAndCacheImage(sourcePath, extension, errors); }

    ApiResult OnSuccess() override {
        // Only errors decide: a conversion that queued two warnings and no error still counts as
        // written.
        const bool written = errors.IsEmpty(errors.errors);
        return ApiResult::Init(written, {{"path", NewString(resultPath.string())}}).Drain(errors).DrainIdleSession();
    }

    // Replaces the inherited version, which reads the session this worker must keep off. Errors
    // queued before the throw are still delivered.
    ApiResult OnFailure() override { return ApiResult::Init(false).Drain(errors).DrainIdleSession(); }

    fs::path sourcePath;
    std::string extension;
    fs::path resultPath;
    ErrorQueue errors;  ///< Its own, since a load may replace the session meanwhile.
};

}  // namespace

JsValue ConvertImage(const Arguments& arguments) {
    const std::string extension = arguments.BufferText(2);
    // A separator would lead out of the cache folder.
    if (extension.find_first_of("/\\") != std::string::npos) throw InvalidArguments();
    return ImporterWorker::Start(
        std::make_unique<ConvertImageWorker>(arguments.Path(0), extension, arguments.Function(4)));
}

}  // namespace Velmora::Addon
