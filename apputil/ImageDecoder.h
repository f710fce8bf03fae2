#pragma once

#include <chrono>
#include <string>

#include <boost/filesystem/path.hpp>

#include "apputil/ConvertImage.h"

// The library's readers of the formats other than PNG and JPEG carry published heap overflows, and textures come from
// downloaded models. Those images are decoded by a program of their own beside the module, so that a reader that a
// damaged or crafted file sends astray takes down only that program, and costs only that image.
namespace BrennickUtil::ImageDecoder {

constexpr char programName[] = "velmora-decoder";

/// Whether the program holds its memory to the limit: not under the address and thread sanitizers, which reserve far
/// more address space than any limit would allow.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool limitsMemory = false;
#elif defined(__has_feature)
constexpr bool limitsMemory = !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer);
#else
constexpr bool limitsMemory = true;
#endif

struct Limits {
    std::chrono::milliseconds time{60'000};
    /// Enough for the largest image that a conversion takes, and a PNG file of it.
    unsigned long memoryMiB = 6144;
};

/// The pixels of the image at `input`, from the program. Never throws.
ConvertImageResult Decode(const boost::filesystem::path& input, Pixels& pixels, const Limits& limits = {});

/// The program's own loop: reads each image that the host asks for on the standard input in a copy of itself held to
/// the limits asked for, and answers on the standard output. Ends when the host does.
int Serve();

}  // namespace BrennickUtil::ImageDecoder
