/*
 * Converts a list of model files one after another on a pool thread, with one preset, set of
 * modifiers and choice of materials for the whole run. Two script calls share one reader, which
 * turns their arguments into a plain request for the worker. Each file is loaded into the shared
 * session and, if that works, exported before the next begins. A file that fails does not stop the
 * rest: its flag and count go into the arrays of the final result.
 */
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>

#include <boost/filesystem/operations.hpp>

#include "VelmoraNodeAddon/CallFrame.h"
#include "VelmoraNodeAddon/Calls.h"
#include "VelmoraNodeAddon/ImporterContext.h"
#include "VelmoraNodeAddon/converters/Materials.h"
#include "VelmoraNodeAddon/converters/Settings.h"
#include "VelmoraNodeAddon/workers/ImporterWorker.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"

namespace fs = boost::filesystem;

namespace Velmora::Addon {
namespace {

struct Batch {
    std::vector<fs::path> inputs;
    std::vector<fs::path> outputs;
    fs::path presetPath;  ///< Empty for none.
    Modifiers modifiers;
    std::vector<Material> materials;  ///< Empty leaves each file its own.
    bool singleMaterial = false;
    bool theaModPath = false;
};

/// Each input has an output of its own: otherwise a file would be left out or replaced without a word.
bool PairsUp(const std::vector<fs::path>& inputs, const std::vector<fs::path>& outputs) {
    // The set drops repeats: two inputs with the outputs a.skp and a.skp leave one distinct path
    // against two outputs, so they do not pair up. Two empty lists do.
    const std::set<fs::path> distinct(outputs.begin(), outputs.end());
    return inputs.size() == outputs.size() && distinct.size() == outputs.size();
}

/// A preset that the user chose and that is not there is a failure, unlike a missing "options.json".
bool LoadPreset(Session& session, const fs::path& preset) {
    if (boost::system::error_code reason; !fs::exists(preset, reason)) {
        // `reason` can be clear when the path is simply absent, so ENOENT stands in and the
        // details still give a cause.
        const std::string details = BrennickUtil::FileFailure(preset, reason ? reason.value() : ENOENT);
        BrennickUtil::Logger::Get()->error("Cannot open the preset {}", details);
        session.errors.PushError({ErrorCode::LoadPresetCannotOpen, details});
        return false;
    }
    return session.LoadPreset(preset);
}

// Warnings count too: two errors and three warnings give 5. Under the lock both sizes belong to
// the same moment.
size_t CountQueued(const ErrorQueue& queue) {
    const std::lock_guard lock(queue.mutex);
    return queue.errors.size() + queue.warnings.size();
}

class BatchExportWorker final : public ImporterWorker {
public:
    BatchExportWorker(Batch batch, v8::Local<v8::Function> callback)
        : ImporterWorker(callback, "BatchExport"), batch(std::move(batch)) {}

private:
    void Work() override {
        Session& session = IMPORTER_CONTEXT->GetSession();
        erroredOnInit = !batch.presetPath.empty() && !LoadPreset(session, batch.presetPath);
        if (erroredOnInit) return;

        // Closing ends the loop before the next file, so the arrays can be shorter than the
        // inputs. Both grow once per round, which keeps their indexes in step with the inputs.
        for (size_t i = 0; i < batch.inputs.size() && !IMPORTER_CONTEXT->IsClosing(); ++i) {
            const size_t queuedBefore = CountQueued(session.errors);
            individualSuccesses.push_back(ConvertFile(session, i));
            // With 4 entries queued before and 6 after, this file is charged with 2. The
            // subtraction is unsigned, so nothing may take entries from the queue during the
            // conversion.
            errorCounts.push_back(CountQueued(session.errors) - queuedBefore);
        }
    }

    bool ConvertFile(Session& session, size_t index) {
        session.Clear();
        if (!session.LoadFile(batch.inputs[index], /*warmUp=*/false)) return false;

        // What the file itself gives stays in the model's layer below this one, so it cannot reach the next file.
        session.modifiers.Merge(batch.modifiers);

        // Dereferenced unchecked, so this must stay behind the load that succeeded.
        Import& import = *IMPORTER_CONTEXT->GetSelectedImport();
        if (!batch.materials.empty()) import.SetMaterials(batch.materials);
        return import.ExportToSkp(batch.outputs.at(index), batch.singleMaterial, batch.theaModPath);
    }

    ApiResult OnSuccess() override {
        // A failed preset leaves the flags empty, where no false can be found, so it has to be
        // tested by itself.
        const bool success = !erroredOnInit && std::ranges::count(individualSuccesses, false) == 0;
        return ApiResult::Init(success, IMPORTER_CONTEXT->GetSession(),
                               {{"erroredOnInit", NewBoolean(erroredOnInit)},
                                {"errorCounts", NewArray(errorCounts, NewNumber)},
                                {"individualSuccesses", NewArray(individualSuccesses, NewBoolean)}});
    }

    Batch batch;
    bool erroredOnInit = false;
    std::vector<bool> individualSuccesses;
    std::vector<size_t> errorCounts;
};

/// Where the arguments stand that the two calls order differently.
struct ArgumentOrder {
    int inputs;
    int outputs;
    int modifiers;
    int materials;
};

constexpr size_t argumentCount = 8;

JsValue batch(const Arguments& arguments, ArgumentOrder order) {
    RefuseWhileBusy();

    Batch request;
    request.inputs = decodeUnicodePaths(arguments.Array(order.inputs));
    request.outputs = decodeUnicodePaths(arguments.Array(order.outputs));
    if (!PairsUp(request.inputs, request.outputs)) throw Refusal("[API] each input needs an output of its own");
    if (const auto preset = arguments.OptionalArray(2)) request.presetPath = decodeUnicodePath(*preset);
    const JsObject modifiers = arguments.Object(order.modifiers);
    const auto materials = arguments.OptionalArray(order.materials);
    request.singleMaterial = arguments.Boolean(5);
    request.theaModPath = arguments.Boolean(6);
    const auto callback = arguments.Function(7);

    // Converted once every argument has been fetched. This can run scripts, which is why `Start`
    // tests the busy flag again.
    request.modifiers = ModifiersFromJSObject(modifiers);
    if (materials) request.materials = MaterialsFromJSObjects(*materials);
    return ImporterWorker::Start(std::make_unique<BatchExportWorker>(std::move(request), callback));
}

}  // namespace

JsValue BatchExport(const Arguments& arguments) {
    return batch(arguments, {.inputs = 0, .outputs = 1, .modifiers = 3, .materials = 4});
}

// Swaps both pairs against `BatchExport`: outputs before inputs, materials before modifiers. The
// count is tested first, so seven arguments are refused even while another request runs.
JsValue CLIExport(const Arguments& arguments) {
    if (arguments.Count() < argumentCount) throw InvalidArguments();
    return batch(arguments, {.inputs = 1, .outputs = 0, .modifiers = 4, .materials = 3});
}

}  // namespace Velmora::Addon
