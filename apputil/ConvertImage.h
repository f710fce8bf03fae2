#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <boost/filesystem/path.hpp>

#include "apputil/Pixels.h"

namespace BrennickUtil {

struct ConvertImageResult {
    bool success = false;
    std::string message;  ///< Why it failed.
};

// Images other than PNG and JPEG are read by the decoder program (ImageDecoder.h), not in this process.

/// Copies the first image of `input`, at 8 bits and at most four channels, into the format that the extension of
/// `output` names. Never throws, and a failure leaves `output` as it was.
ConvertImageResult ConvertImage(const boost::filesystem::path& input, const boost::filesystem::path& output);

/// The same into the bytes of a PNG file, which needs no room on a disk.
ConvertImageResult ConvertImageToPng(const boost::filesystem::path& input, std::string& png);

/// The first image of `input`, at 8 bits and at most four channels: PNG and JPEG read here, every other format by the
/// decoder program.
ConvertImageResult ReadImage(const boost::filesystem::path& input, Pixels& pixels);

/// What a reader knows once it has opened a file, before it reads the texels.
struct OpenedImage {
    uint64_t texels = 0;  ///< Of all of the first image: a volume's depth counts too.
    uint64_t bytes = 0;   ///< The same in the file's own layout.
};

/// Runs once the file is open and before its texels are read, and gives why they are not to be read.
using BeforeReading = std::function<std::optional<std::string>(const OpenedImage&)>;

/// The same with whichever of the library's readers takes the file, in this process: the decoder program's work.
ConvertImageResult ReadImageInProcess(const boost::filesystem::path& input, Pixels& pixels,
                                      const BeforeReading& beforeReading = {});

/// `pixels` as the bytes of a PNG file.
ConvertImageResult EncodePng(const Pixels& pixels, std::string& png);

/// `pixels` into the format that the extension of `output` names, keeping what that format can keep. A failure leaves
/// `output` as it was.
ConvertImageResult WriteImage(const Pixels& pixels, const boost::filesystem::path& output);

}  // namespace BrennickUtil
