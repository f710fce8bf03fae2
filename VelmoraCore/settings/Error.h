#pragma once

#include <cstdint>
#include <string>

#include "apputil/ErrorQueue.h"

namespace Velmora {

/// The host shows these numbers to its users and tells failures apart by them: they never change.
enum class ErrorCode : int32_t {
    ApiError = 1,  ///< Never queued: the API adds it to a result itself.

    LoadOptionsUnexpected = 10,
    LoadOptionsCannotOpen = 11,
    LoadOptionsCannotRead = 12,

    SaveOptionsUnexpected = 20,
    SaveOptionsCannotOpen = 21,
    SaveOptionsCannotWrite = 22,

    LoadPresetUnexpected = 30,
    LoadPresetCannotOpen = 31,
    LoadPresetCannotRead = 32,

    SavePresetUnexpected = 40,
    SavePresetCannotOpen = 41,
    SavePresetCannotWrite = 42,

    LoadFileUnexpected = 50,
    LoadFileUnsupportedExtension = 51,
    LoadFileNotFound = 52,
    LoadFileImportFailed = 53,
    SkpVersionNotSupported = 54,
    MaterialConversionFailed = 55,
    MapFileNotFound = 57,               ///< A warning.
    EmbeddedTexturesNotExtracted = 58,  ///< A warning.
    EmbeddedTextureNotWritten = 59,     ///< A warning.

    SimplifyUnexpected = 60,
    SimplifyFailed = 62,

    ExportUnexpected = 70,
    ExportMaterialsFailed = 72,
    EnscapeProxyFailed = 74,
    TheaProxyFailed = 75,
    VrayProxyFailed = 76,

    VrmeshUnexpected = 80,
    VrmeshToolPathInvalid = 81,
    VrmeshExportFailed = 83,

    ImageConversionFailed = 1000,
};

struct Error {
    ErrorCode code;
    std::string details{};  ///< A path, a name or a library's message; often empty.
};

using ErrorQueue = BrennickUtil::ErrorQueue<Error>;

}  // namespace Velmora
