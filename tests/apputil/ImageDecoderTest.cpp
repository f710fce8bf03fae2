/*
 * Drives the image decoder with real processes: it decodes in parallel, kills decoder programs,
 * exhausts a reader's processor time and hands forged answers to Receive. Small generated images
 * give quick answers, while large ones keep a reader busy long enough to be observed. Processes
 * are found through /proc, where an ended child stays listed until its parent reaps it, so a
 * vanished entry shows that the reaping took place. Decoder programs are children of the test
 * process and outlive a single Decode call.
 */
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

#include <OpenImageIO/imageio.h>
#include <sys/socket.h>
#include <unistd.h>

#include "apputil/ImageDecoder.h"
#include "tests/support/Support.h"

using namespace Testing;
using namespace BrennickUtil::ImageDecoder;
using BrennickUtil::Pixels;

namespace {

/// Small as a file, many texels.
fs::path WriteLargeImage(const fs::path& path, int width, int height) {
    OIIO::ImageSpec spec(width, height, 4, OIIO::TypeDesc::UINT8);
    // Every byte is 90, so run-length encoding shrinks the file to very little, while 8192 by 4096
    // texels of four channels still decode to 128 MiB.
    spec.attribute("compression", "rle");
    const std::vector<uint8_t> texels(spec.image_bytes(), 90);
    const auto writer = OIIO::ImageOutput::create(path.string());
    if (!writer || !writer->open(path.string(), spec) || !writer->write_image(spec.format, texels.data()) ||
        !writer->close())
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

/// The processes named as the decoder program whose parent is `parent`.
std::vector<pid_t> DecodersOf(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only the entries of processes are plain numbers. The check also keeps std::stoi below
        // from meeting a name that it cannot convert.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end while it is read, which the stream takes for a failed read.
        std::ifstream file((entry.path() / "stat").string());
        std::string stat;
        if (!std::getline(file, stat)) continue;
        if (stat.find(std::string("(") + programName + ")") == std::string::npos) continue;
        char state = 0;
        int of = 0;
        // The fields are read from behind the last ')', because a program's name may itself hold
        // spaces or parentheses. From "41 (x) S 7" this takes the state S and the parent 7.
        if (std::sscanf(stat.c_str() + stat.rfind(')') + 1, " %c %d", &state, &of) == 2 && of == parent)
            found.push_back(std::stoi(name));
    }
    return found;
}

/// The decoder programs that this process runs.
std::vector<pid_t> Decoders() {
    return DecodersOf(getpid());
}

}  // namespace

TEST(ImageDecoder, DecodesSideBySideWithoutCrossingAnswersAndASlowImageHoldsOnlyItself) {
    const TemporaryFolder folder;
    const fs::path large = WriteLargeImage(folder / "large.tga", 8192, 4096);
    std::vector<fs::path> small;
    for (int width = 1; width <= 12; ++width)
        small.push_back(WriteImage(folder / (std::to_string(width) + ".tga"), width, 3, 3));

    // Every answer is of its own image.
    std::vector<std::thread> threads;
    std::atomic<int> right = 0;
    // The width marks the image: an answer that reached the wrong thread would show another width
    // or byte count. Width 5, for example, must give 5 * 3 * 3 = 45 bytes.
    for (int width = 1; width <= 12; ++width) {
        // The width is captured by value, since the loop changes its own while the threads run.
        threads.emplace_back([&, width] {
            Pixels pixels;
            for (int round = 0; round < 5; ++round)
                right += Decode(small[width - 1], pixels).success && pixels.width == width &&
                         pixels.data.size() == size_t(width) * 3 * 3;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(right, 12 * 5);

    std::atomic<bool> largeDone = false;
    std::thread slow([&] {
        Pixels pixels;
        EXPECT_EQ(Decode(large, pixels).message, "");
        largeDone = true;
    });
    Pixels pixels;
    for (int round = 0; round < 3; ++round) EXPECT_EQ(Decode(small[round], pixels).message, "");
    // Read before the join, after which the flag would be set in any case.
    EXPECT_FALSE(largeDone) << "the small images waited for the large one";
    slow.join();
}

TEST(ImageDecoder, ADecoderThatEndsWhileIdleIsReapedAndReplaced) {
    const TemporaryFolder folder;
    const fs::path image = WriteImage(folder / "image.tga");
    Pixels pixels;
    ASSERT_EQ(Decode(image, pixels).message, "");
    ASSERT_THAT(Decoders(), testing::Not(testing::IsEmpty()));
    for (const pid_t decoder : Decoders()) kill(decoder, SIGKILL);
    // Reaped without another image to notice it.
    for (int wait = 0; wait < 10'000 && !Decoders().empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A killed child that nobody has waited for is still listed under its parent, so an empty list
    // means that all were reaped. The loop above allows some ten seconds for it.
    EXPECT_THAT(Decoders(), testing::IsEmpty()) << "left a zombie";
    EXPECT_EQ(Decode(image, pixels).message, "");
}

TEST(ImageDecoder, AProgramThatCrashesMidImageIsReplacedAndTheImageAskedAgain) {
    const TemporaryFolder folder;
    // Long enough to read that a busy machine still finds its copy at work.
    const fs::path large = WriteLargeImage(folder / "large.tga", 16384, 4096);
    const fs::path small = WriteImage(folder / "small.tga");
    // A plain string, written by the thread and therefore read only after the join. The flag
    // beside it is atomic because the test polls it meanwhile. Both are declared before the
    // thread, so they outlive it even when an assertion returns early.
    std::string message = "unanswered";
    std::atomic<bool> answered = false;
    // Joined however the test ends.
    std::jthread slow([&] {
        Pixels pixels;
        message = Decode(large, pixels).message;
        answered = true;
    });
    // Until a copy of a server of the program reads the image.
    const auto reading = [] {
        // Walks down three generations: the programs are children of this process, the servers
        // children of a program, and the copies children of a server. Zero means that no copy is
        // at work yet.
        for (const pid_t program : Decoders())
            for (const pid_t server : DecodersOf(program))
                if (!DecodersOf(server).empty()) return program;
        return pid_t{0};
    };
    pid_t program = 0;
    // Also stops once the image is answered, since no copy can then be caught reading it.
    for (int wait = 0; wait < 10'000 && !answered && !(program = reading()); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(program, 0) << "no copy was seen reading the image";
    kill(program, SIGSEGV);
    slow.join();
    // An empty message means success: the caller learns nothing of the crash.
    EXPECT_EQ(message, "");
    Pixels pixels;
    EXPECT_EQ(Decode(small, pixels).message, "");
    EXPECT_EQ(pixels.width, 4);
    // The watcher reaps it without waiting for another image, though not at once.
    for (int wait = 0; wait < 10'000 && std::ranges::count(Decoders(), program) > 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_THAT(Decoders(), testing::Not(testing::Contains(program))) << "left a zombie";
}

TEST(ImageDecoder, AReaderPastItsProcessorTimeIsReportedSo) {
    const TemporaryFolder folder;
    // Its reader takes some two seconds of processor time, well within the time that the image calls for.
    const fs::path large = WriteLargeImage(folder / "large.tga", 16384, 4096);
    Pixels pixels;
    EXPECT_EQ(Decode(large, pixels, {.processorTime = std::chrono::seconds(1)}).message,
              "Cannot read input image: its reader used more than 1 s of processor time");
}

TEST(ImageDecoder, ARequestOrAnswerOfNoPossibleSizeIsRefusedForWhatItIs) {
    Pixels pixels;
    EXPECT_EQ(Decode(std::string(70'000, 'a'), pixels).message,
              "Cannot open input image: its path is longer than 65536 bytes");

    // What a program that a hostile copy misled might answer.
    struct Case {
        Answer answer;
        std::string bytes;
        const char* message;
    };
    const std::string shapeOf2x2 = [] {
        // The three numbers at offset 16 announce 2 by 2 texels of 4 channels, which take 16
        // bytes. The case that uses this shape sends 15, one too few.
        std::string shape(16 + 12 + 64, '\0');
        const int32_t size[] = {2, 2, 4};
        std::memcpy(shape.data() + 16, size, sizeof size);
        return shape;
    }();
    // The first field carries a signal and the third a time in milliseconds, so 2500 is reported
    // as 2.5 s. The last is the size of the bytes that follow.
    const Case cases[] = {
        {{0, 0, 0, uint64_t{5} << 30}, "", "Cannot read input image: its reader's answer is larger than any image"},
        {{0, 0, 0, 0}, "", "Cannot read input image: its reader gave no image"},
        {{0, 0, 0, 0},
         shapeOf2x2 + std::string(15, 'x'),
         "Cannot read input image: its reader gave an image of another size than it said"},
        {{SIGSEGV, 0, 0, 0}, "", "Cannot read input image: its reader crashed (Segmentation fault)"},
        {{SIGXCPU, 0, 3000, 0}, "", "Cannot read input image: its reader used more than 3 s of processor time"},
        {{9, 1, 2500, 0}, "", "Cannot read input image: its reader took longer than 2.5 s"},
    };
    for (const auto& [answer, bytes, message] : cases) {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        Answer sent = answer;
        // A size of zero is replaced by the true one, so that those cases fail for their contents.
        // The first case keeps its claim of 5 GiB with no bytes behind it, and must be refused for
        // the claim alone.
        if (sent.size == 0) sent.size = bytes.size();
        ASSERT_EQ(write(ends[1], &sent, sizeof sent), static_cast<ssize_t>(sizeof sent));
        ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // With this end closed, a reader that wants more bytes meets the end of the stream at once
        // instead of waiting for the deadline. What was already written stays readable.
        close(ends[1]);
        const auto received = Receive(ends[0], pixels, std::chrono::steady_clock::now() + std::chrono::seconds(10));
        close(ends[0]);
        // A refusal is still a received answer, so the result must hold a value before its message
        // is read.
        ASSERT_TRUE(received) << message;
        EXPECT_EQ(received->message, message);
    }
}
