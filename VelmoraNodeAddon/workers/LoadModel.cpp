/*
 * Loads a model into a fresh session and prepares what the host needs to draw it. The pool thread
 * does the heavy part: it reads the file, fills the mesh buffers and converts textures the host
 * cannot show. The results wait in the worker's fields until `OnSuccess` wraps them in JavaScript
 * values, which the pool thread may not touch.
 */
#include <algorithm>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "VelmoraCore/util/ParallelFor.h"
#include "VelmoraNodeAddon/AppData.h"
#include "VelmoraNodeAddon/CallFrame.h"
#include "VelmoraNodeAddon/Calls.h"
#include "VelmoraNodeAddon/ImporterContext.h"
#include "VelmoraNodeAddon/converters/Model.h"
#include "VelmoraNodeAddon/converters/Settings.h"
#include "VelmoraNodeAddon/workers/ImporterWorker.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;

namespace Velmora::Addon {
namespace {

// The host draws only these maps, and cannot show these formats.
constexpr MapType slotsToConvert[] = {MapType::diffuse, MapType::opacity};
constexpr std::string_view extensionsToConvert[] = {".tga", ".tif", ".tiff"};

// The list is in lower case, so the extension is lowered first: "Wood.TGA" gives ".tga" and
// matches.
bool NeedsConversion(const fs::path& texture) {
    return std::ranges::count(extensionsToConvert, BrennickUtil::ToLowerCase(texture.extension().string())) > 0;
}

ConvertedTextures ConvertTextures(Import& import) {
    std::vector<fs::path> textures;
    for (const Material& material : import.GetMaterials()) {
        for (const MapType slot : slotsToConvert) {
            if (!material.HasMap(slot)) continue;
            const fs::path& texture = material.GetMapPath(slot);
            // A map that is missing has had its warning.
            if (boost::system::error_code unknown; NeedsConversion(texture) && fs::exists(texture, unknown) &&
                                                   std::ranges::count(textures, texture) == 0) {
                // A texture shared by several materials is listed once, at its first use, so no
                // two threads convert the same path.
                textures.push_back(texture);
            }
        }
    }
    // Side by side, as the decoder reads as many at once as there are threads; each keeps its errors until all are
    // done, so that they are queued in the order of the materials.
    std::vector<fs::path> destinations(textures.size());
    // Sized before the threads start, so that each index writes to slots of its own and needs no
    // lock. Neither vector may grow while the loop runs.
    std::vector<Velmora::ErrorQueue> errors(textures.size());
    ParallelFor(textures.size(),
                [&](size_t at) { destinations[at] = Utils::ConvertAndCacheImage(textures[at], ".png", errors[at]); });
    ConvertedTextures converted;
    for (size_t at = 0; at < textures.size(); ++at) {
        // The host is to be given no file that is not there.
        if (boost::system::error_code unreadable; fs::is_regular_file(destinations[at], unreadable)) {
            // A texture whose conversion left no file gets no entry here; its errors are still
            // passed on below.
            converted[textures[at]] = destinations[at];
        }
        while (!errors[at].IsEmpty(errors[at].errors)) import.Queue().PushError(errors[at].Pop(errors[at].errors));
        // Errors go before warnings within each texture: if the first has one of each and the
        // second one error, the queue receives error, warning, error.
        while (!errors[at].IsEmpty(errors[at].warnings))
            import.Queue().PushWarning(errors[at].Pop(errors[at].warnings));
    }
    return converted;
}

class LoadModelWorker final : public ImporterWorker {
public:
    LoadModelWorker(fs::path path, v8::Local<v8::Function> callback)
        : ImporterWorker(callback, "LoadModel"), path(std::move(path)) {}

private:
    void Work() override {
        // Comes before `GetSession`, so that no reference to a replaced session is held. The
        // former model is given up even if the load then fails.
        IMPORTER_CONTEXT->Reset();
        success = IMPORTER_CONTEXT->GetSession().LoadFile(path, /*warmUp=*/true);
        if (!success) return;

        Import& import = *IMPORTER_CONTEXT->GetSelectedImport();
        meshBuffers = FillMeshBuffers(*import.model);
        convertedTextures = ConvertTextures(import);
    }

    ApiResult OnSuccess() override {
        Session& session = IMPORTER_CONTEXT->GetSession();
        if (!success) return ApiResult::Init(false, session);

        Import& import = *IMPORTER_CONTEXT->GetSelectedImport();
        // The buffers are moved out, so a result can be built from them only once.
        return ApiResult::Init(true, session,
                               {{"model", ModelToJSObject(import, std::move(meshBuffers), convertedTextures)},
                                {"modifiers", ModifiersToJSObject(session.GetModifiers())}});
    }

    fs::path path;
    std::vector<RawMeshBuffers> meshBuffers;
    ConvertedTextures convertedTextures;
    bool success = false;
};

}  // namespace

JsValue LoadModel(const Arguments& arguments) {
    RefuseWhileBusy();
    return ImporterWorker::Start(std::make_unique<LoadModelWorker>(arguments.Path(0), arguments.Function(2)));
}

}  // namespace Velmora::Addon
