/*
 * Reads and writes the session's options and presets as JSON files. Each of the four Session
 * methods passes its record and a table of codes and texts to the shared Load or Save template, so
 * both kinds of file follow the same steps. Load checks the path, parses the text and only then
 * hands it to the record. Save creates the folder if needed, writes through an AtomicFile and
 * commits last. Failures come back as false, with a code queued unless the file to load does not
 * exist.
 */
#include <cerrno>
#include <optional>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>

#include "VelmoraCore/session/Session.h"
#include "VelmoraCore/settings/ReadError.h"
#include "apputil/AtomicFile.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"

namespace Velmora {
namespace {

namespace fs = boost::filesystem;
using BrennickUtil::Logger;

/// How loading or saving one kind of file reports what happened.
struct Reports {
    std::string_view success;
    // For exceptions that fit neither of the other two codes, and on loading also for values that
    // were read but cannot be used.
    ErrorCode unexpected;
    // The texts are format strings that reach fmt through `fmt::runtime`, so a wrong placeholder
    // shows up only when the message is logged.
    std::string_view unexpectedText;
    ErrorCode cannotOpen;
    std::string_view cannotOpenText;  ///< May take the path and the reason.
    // The file was opened, but its content could not be read or, on saving, written.
    ErrorCode badData;
};

// The values go by position, in the order of the fields above. Two codes put in each other's place
// would still compile.
constexpr Reports optionsLoad{"Options loaded",      ErrorCode::LoadOptionsUnexpected,
                              "Unexpected error {}", ErrorCode::LoadOptionsCannotOpen,
                              "Cannot open file {}", ErrorCode::LoadOptionsCannotRead};
constexpr Reports optionsSave{"Options saved",        ErrorCode::SaveOptionsUnexpected,
                              "Unexpected error: {}", ErrorCode::SaveOptionsCannotOpen,
                              "Cannot open file {}",  ErrorCode::SaveOptionsCannotWrite};
constexpr Reports presetLoad{"Preset loaded",       ErrorCode::LoadPresetUnexpected,
                             "Unexpected error {}", ErrorCode::LoadPresetCannotOpen,
                             "Cannot open file {}", ErrorCode::LoadPresetCannotRead};
constexpr Reports presetSave{"Preset saved",        ErrorCode::SavePresetUnexpected,
                             "Unexpected error {}", ErrorCode::SavePresetCannotOpen,
                             "Cannot open file {}", ErrorCode::SavePresetCannotWrite};

// Queues the bare code; the argument goes to the log only. FailWithReason also puts the reason in
// the queue, where the host can show it.
bool Fail(ErrorQueue& errors, ErrorCode code, std::string_view text, std::string_view argument = {}) {
    errors.PushError({code});
    Logger::Get()->error(fmt::runtime(text), argument);
    return false;
}

constexpr std::string_view cannotRead = "Cannot read data: {}";

/// The error says what went wrong: the key or rule of the file, or the file and the reason.
bool FailWithReason(ErrorQueue& errors, ErrorCode code, std::string_view text, const std::string& reason) {
    errors.PushError({code, reason});
    Logger::Get()->error(fmt::runtime(text), reason);
    return false;
}

template <typename Settings>
bool Load(Settings& settings, const fs::path& path, const Reports& reports, ErrorQueue& errors) try {
    // The try block spans the whole function, so an exception from these path checks also ends in
    // a handler below and gives false.
    if (!fs::exists(path)) {
        Logger::Get()->warn("The file does not exist");
        return false;
    }
    if (fs::is_directory(path)) {
        return FailWithReason(errors, reports.cannotOpen, "Not a file: {}", BrennickUtil::FileFailure(path, EISDIR));
    }
    // Catches what is neither file nor folder, such as a named pipe, where opening could wait for
    // a writer.
    if (!fs::is_regular_file(path)) {
        return FailWithReason(errors, reports.cannotOpen, "Not a file: {}", BrennickUtil::FileFailure(path, EINVAL));
    }
    // The stream does not say why it failed to open, so the reason is taken from `errno`. Clearing
    // it first keeps an older, unrelated error out of the message.
    errno = 0;
    fs::ifstream file(path, std::ios::binary);
    if (!file) {
        return FailWithReason(errors, reports.cannotOpen, reports.cannotOpenText,
                              BrennickUtil::FileFailure(path, errno));
    }

    nlohmann::json json;
    // Malformed text makes this throw a parse error, and so does an empty file. Both end in the
    // first handler as `badData`.
    file >> json;
    // Text such as `[1, 2]` or `42` is valid JSON and gets past the parser, but has no keys to
    // look up.
    if (!json.is_object()) return FailWithReason(errors, reports.badData, cannotRead, "the file holds no JSON object");
    // Reads the whole file before it takes any of it.
    settings.FromJson(json);
    Logger::Get()->info(reports.success);
    return true;
} catch (const nlohmann::json::exception& exception) {
    // This handler has to stand before the one for `std::exception`, the base class, which would
    // report bad JSON as `unexpected`.
    return FailWithReason(errors, reports.badData, cannotRead, exception.what());
} catch (const ReadError& fault) {
    // A part of the wrong JSON kind cannot be read; a value that was read but cannot be used is the other failure.
    return fault.malformed ? FailWithReason(errors, reports.badData, cannotRead, fault.what())
                           : FailWithReason(errors, reports.unexpected, reports.unexpectedText, fault.what());
} catch (const std::exception& exception) {
    return FailWithReason(errors, reports.unexpected, reports.unexpectedText, exception.what());
}

template <typename Settings>
bool Save(const Settings& settings, const fs::path& path, const Reports& reports, ErrorQueue& errors) {
    constexpr int indent = 4;
    constexpr std::string_view cannotWrite = "Cannot write data: {}";
    // Stays empty until the file is open, which is how the first handler tells a failure to open
    // from a failure to write.
    std::optional<BrennickUtil::AtomicFile> file;
    try {
        // Something else in the way of a folder is for the file's own error to name.
        if (boost::system::error_code unknown; path.has_parent_path() && !fs::exists(path.parent_path(), unknown)) {
            // A bare file name has no parent path and skips this. A failure here counts as
            // `cannotOpen`, since `file` is still empty.
            BrennickUtil::CreateFolders(path.parent_path());
        }
        file.emplace(path);
        // `dump` throws a JSON exception when a string is not valid UTF-8. That happens before the
        // commit, so the old file stays.
        file->Write(settings.ToJson().dump(indent));
        // Has to be the last step that can fail on the file: an exception before it leaves the
        // function without a commit.
        file->Commit();
        Logger::Get()->info(reports.success);
        return true;
    } catch (const fs::filesystem_error& exception) {
        const std::string details = BrennickUtil::FileFailure(exception);
        // With `file` set, the error came from writing or committing; otherwise from creating the
        // folder or opening the file.
        return file ? FailWithReason(errors, reports.badData, cannotWrite, details)
                    : FailWithReason(errors, reports.cannotOpen, reports.cannotOpenText, details);
    } catch (const nlohmann::json::exception& exception) {
        // Here the exception's text is only logged, and the queue gets the code without details.
        return Fail(errors, reports.badData, cannotWrite, exception.what());
    } catch (const std::exception& exception) {
        return Fail(errors, reports.unexpected, reports.unexpectedText, exception.what());
    }
}

}  // namespace

bool Session::LoadOptions(const fs::path& path) {
    Logger::Get()->info("Loading options {}...", path);
    // The session's constructor calls this too, for "options.json", and carries on when it gives
    // false.
    return Load(options, path, optionsLoad, errors);
}

bool Session::SaveOptions(const fs::path& path) {
    return Save(options, path, optionsSave, errors);
}

bool Session::LoadPreset(const fs::path& path) {
    Logger::Get()->info("Loading preset {}...", path);
    // Changes the session's own modifiers. The merged values follow at the next call of
    // GetModifiers.
    return Load(modifiers, path, presetLoad, errors);
}

bool Session::SavePreset(const fs::path& path) {
    Logger::Get()->info("Saving preset {}...", path);
    // Writes the session's own modifiers, not the merged ones, so a preset holds no values from a
    // model file and can be saved without an import.
    return Save(modifiers, path, presetSave, errors);
}

}  // namespace Velmora
