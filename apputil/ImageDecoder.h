#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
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

/// What a copy may take for one image. Both grow with the image that the file's header describes: a large image that
/// is sound takes its time, and a small one that makes its reader spin costs little.
struct Limits {
    /// To open the file, and to read an image of no size.
    std::chrono::milliseconds time{30'000};
    /// Added for each million texels.
    std::chrono::milliseconds timePerMegatexel{250};
    /// What the libraries and a reader take beside the image, which is added at its own size and at 8 bits.
    uint64_t memoryMiB = 1024;
    /// The processor time of a copy, in place of the time that the image calls for when set.
    std::chrono::seconds processorTime{0};
};

/// The pixels of the image at `input`, from the program. Never throws. Up to as many images as the host has threads
/// are decoded at once, each on a channel to a server of its own, which the one program forks.
ConvertImageResult Decode(const boost::filesystem::path& input, Pixels& pixels, const Limits& limits = {});

/// Ends the program and its servers now, for the host's end: decodes that run fail at once, and none starts again.
void Stop();

/// The program's own loop: serves each channel that the host sends on the standard input in a copy of itself, which
/// reads each image asked on it in a copy of its own held to the limits asked for. Ends when the host does.
int Serve();

/// Ends the threads that the libraries start as they load, so that the program may fork soundly.
void EndLibraryThreads();

/// The program's answer to one request, ahead of `size` bytes: a copy's output. Host and program come from one build,
/// so the record needs no more than its layout.
struct Answer {
    int32_t status = 0;  ///< As `waitpid` gives it; -1 when no copy could be made, and the bytes say why.
    uint32_t killed = 0;
    uint64_t milliseconds = 0;  ///< That the copy had.
    uint64_t size = 0;
};

/// Reads one answer from `channel` into `pixels`, by `deadline`, taking no more than an image can be. Gives nothing
/// when the channel ends or fails first.
std::optional<ConvertImageResult> Receive(int channel, Pixels& pixels, std::chrono::steady_clock::time_point deadline);

}  // namespace BrennickUtil::ImageDecoder
