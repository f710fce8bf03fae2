#pragma once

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

/// The same with whichever of the library's readers takes the file, in this process: the decoder program's work.
ConvertImageResult ReadImageInProcess(const boost::filesystem::path& input, Pixels& pixels);

/// `pixels` as the bytes of a PNG file.
ConvertImageResult EncodePng(const Pixels& pixels, std::string& png);

/// `pixels` into the format that the extension of `output` names, keeping what that format can keep. A failure leaves
/// `output` as it was.
ConvertImageResult WriteImage(const Pixels& pixels, const boost::filesystem::path& output);

}  // namespace BrennickUtil
