#include "apputil/ImageDecoder.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "apputil/ChildProcess.h"
#include "apputil/Paths.h"
#include "apputil/Sandbox.h"
#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;

namespace BrennickUtil::ImageDecoder {
namespace {

using Clock = std::chrono::steady_clock;

/// The largest image that a conversion takes.
constexpr uint64_t mostImage = std::numeric_limits<int32_t>::max();
constexpr size_t mostMessage = 4096;
constexpr size_t longestPath = 65536;
/// The exit status of the copy that could not decode its image; its output is then why.
constexpr int refused = 10;
/// What the program may take beyond a copy's own time to answer.
constexpr std::chrono::seconds answerMargin{10};
/// How often a request is asked of a new channel when the server ends under it. A program that ends slowly, as one
/// whose crash a sanitizer reports first, can still take the channel of the second attempt with it.
constexpr int attempts = 3;
/// The processor time of a copy past which it is killed outright, beyond that at which it is asked to end.
constexpr rlim_t cpuGrace = 2;

struct Request {
    uint64_t milliseconds = 0;
    uint64_t millisecondsPerMegatexel = 0;
    uint64_t memoryMiB = 0;
    uint64_t processorSeconds = 0;  ///< Zero to follow the time.
    uint64_t pathSize = 0;
};

/// What a copy says first, once it has opened the file: how large the image is. Zero when it could not open it.
struct Opened {
    uint64_t texels = 0;
    uint64_t bytes = 0;  ///< In the file's own layout.
};

/// What a copy's answer holds ahead of the texels.
struct Shape {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    std::array<std::array<char, 16>, 4> names{};
};

/// A copy's whole output: what it opened, then the shape and texels or why not.
constexpr uint64_t mostOutput = sizeof(Opened) + sizeof(Shape) + mostImage;

std::chrono::milliseconds TimeFor(const Request& request, uint64_t texels) {
    const double megatexels = static_cast<double>(std::min<uint64_t>(texels, mostImage)) / 1e6;
    return std::chrono::milliseconds(request.milliseconds) +
           std::chrono::milliseconds(static_cast<int64_t>(megatexels * request.millisecondsPerMegatexel));
}

/// Sends without the signal that would end the host when the program is gone.
bool SendAll(int channel, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t count = send(channel, bytes, size, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

/// False when the other end closes, fails, or keeps `deadline` waiting.
bool ReceiveAll(int channel, void* data, size_t size, std::optional<Clock::time_point> deadline = {}) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            pollfd ready{channel, POLLIN, 0};
            const int polled = poll(&ready, 1, static_cast<int>(std::clamp<decltype(left)>(left, 0, INT32_MAX)));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return false;
        }
        const ssize_t count = read(channel, bytes, size);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

bool WriteAll(int channel, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    for (size_t written = 0; written < size;) {
        const ssize_t count = write(channel, bytes + written, size - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

bool Limit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    return setrlimit(resource, &limit) == 0;
}

rlim_t Seconds(std::chrono::milliseconds time) {
    return std::max<rlim_t>((time.count() + 999) / 1000, 1);
}

/// The processor time of a copy that may take `time`.
rlim_t ProcessorSeconds(const Request& request, std::chrono::milliseconds time) {
    return request.processorSeconds > 0 ? request.processorSeconds : Seconds(time);
}

/// Whether the copy was stopped for its processor time: a soft limit signals, the hard one kills.
bool OutOfProcessorTime(int status, bool killed) {
    return !killed && WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL);
}

/// The work of the copy that reads one image. It may take what the image needs once the file's header has told how
/// large it is, and from then on it reaches nothing but the file and its output.
int DecodeOne(const Request& request, const std::string& path, pid_t server) {
    // A copy whose program has been killed ends with it, rather than reading on for no one.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != server) return 3;
    // Past the hard limits the file can take nothing, whatever it makes its reader do before it is sandboxed.
    const rlim_t mostMemory = (rlim_t{request.memoryMiB} << 20) + 4 * mostImage;
    const rlim_t mostSeconds = Seconds(TimeFor(request, mostImage));
    const rlim_t hardSeconds = mostSeconds + cpuGrace;
    const rlim_t baseSeconds =
        std::min(ProcessorSeconds(request, std::chrono::milliseconds(request.milliseconds)), hardSeconds);
    // A crash leaves no core file of a hostile image behind.
    if ((limitsMemory && !Limit(RLIMIT_DATA, rlim_t{request.memoryMiB} << 20, mostMemory)) ||
        !Limit(RLIMIT_CORE, 0, 0) || !Limit(RLIMIT_CPU, baseSeconds, hardSeconds))
        return 3;

    // The server learns from the first record how long the copy may take.
    bool opened = false;
    const auto open = [&](const OpenedImage& image) -> std::optional<std::string> {
        opened = true;
        const Opened said{image.texels, image.bytes};
        if (!WriteAll(STDOUT_FILENO, &said, sizeof said)) return "its output is closed";
        const rlim_t memory = (rlim_t{request.memoryMiB} << 20) + std::min<uint64_t>(image.bytes, 2 * mostImage) +
                              2 * std::min<uint64_t>(image.texels * 4, mostImage);
        if ((limitsMemory && !Limit(RLIMIT_DATA, std::min(memory, mostMemory), mostMemory)) ||
            !Limit(RLIMIT_CPU, std::min(ProcessorSeconds(request, TimeFor(request, image.texels)), hardSeconds),
                   hardSeconds))
            return std::string("its limits cannot be set: ") + strerror(errno);
        return EnterSandbox();
    };
    Pixels pixels;
    const auto result = ReadImageInProcess(path, pixels, open);
    if (!opened) {
        const Opened none;
        if (!WriteAll(STDOUT_FILENO, &none, sizeof none)) return 4;
    }
    if (!result.success) return WriteAll(STDOUT_FILENO, result.message.data(), result.message.size()) ? refused : 4;
    Shape shape{pixels.width, pixels.height, pixels.channels};
    for (size_t c = 0; c < std::min(pixels.names.size(), shape.names.size()); ++c)
        pixels.names[c].copy(shape.names[c].data(), shape.names[c].size() - 1);
    return WriteAll(STDOUT_FILENO, &shape, sizeof shape) &&
                   WriteAll(STDOUT_FILENO, pixels.data.data(), pixels.data.size())
               ? 0
               : 4;
}

/// Takes the rest of an answer that is of no use, so that the next one starts where it should.
bool Discard(int channel, uint64_t size, Clock::time_point deadline) {
    std::array<char, 65536> buffer;
    for (uint64_t left = size; left > 0;) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
        if (!ReceiveAll(channel, buffer.data(), count, deadline)) return false;
        left -= count;
    }
    return true;
}

/// The texels of a copy's answer of `size` bytes, which must be all that its shape says and no more. They are read
/// where they are to stay, as they may be 2 GiB.
std::optional<ConvertImageResult> ReceivePixels(int channel, uint64_t size, Pixels& pixels,
                                                Clock::time_point deadline) {
    constexpr size_t head = sizeof(Opened) + sizeof(Shape);
    std::array<char, head> prefix;
    if (!ReceiveAll(channel, prefix.data(), prefix.size(), deadline)) return std::nullopt;
    Shape shape;
    std::memcpy(&shape, prefix.data() + sizeof(Opened), sizeof shape);
    const uint64_t bytes = uint64_t(std::max(shape.width, 0)) * uint64_t(std::max(shape.height, 0)) *
                           uint64_t(std::clamp(shape.channels, 0, 4));
    if (bytes == 0 || size - head != bytes) {
        if (!Discard(channel, size - head, deadline)) return std::nullopt;
        return ConvertImageResult{false,
                                  "Cannot read input image: its reader gave an image of another size than it said"};
    }
    pixels.data.resize(bytes);
    if (!ReceiveAll(channel, pixels.data.data(), pixels.data.size(), deadline)) return std::nullopt;
    pixels.width = shape.width;
    pixels.height = shape.height;
    pixels.channels = shape.channels;
    pixels.names.clear();
    for (int c = 0; c < shape.channels; ++c)
        pixels.names.emplace_back(shape.names[c].data(), strnlen(shape.names[c].data(), shape.names[c].size()));
    return ConvertImageResult{true, {}};
}

std::string Stopped(int status, bool killed, std::chrono::milliseconds time) {
    const double seconds = static_cast<double>(time.count()) / 1000;
    if (killed) return fmt::format("its reader took longer than {:g} s", seconds);
    if (OutOfProcessorTime(status, killed))
        return fmt::format("its reader used more than {:g} s of processor time", std::ceil(seconds));
    if (WIFSIGNALED(status)) return fmt::format("its reader crashed ({})", strsignal(WTERMSIG(status)));
    return fmt::format("its reader failed (exit status {})", WEXITSTATUS(status));
}

/// One byte with room for one descriptor beside it, as a control socket carries them. It points into itself, so it
/// stays where it is made.
struct DescriptorMessage {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> room{};
    msghdr message{.msg_name = nullptr,
                   .msg_namelen = 0,
                   .msg_iov = &data,
                   .msg_iovlen = 1,
                   .msg_control = room.data(),
                   .msg_controllen = room.size(),
                   .msg_flags = 0};

    DescriptorMessage() = default;
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;
};

/// Sends `descriptor` over the socket `control`, whose other end then holds it too.
bool SendDescriptor(int control, int descriptor) {
    DescriptorMessage sent;
    cmsghdr* header = CMSG_FIRSTHDR(&sent.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof descriptor);
    for (;;) {
        const ssize_t count = sendmsg(control, &sent.message, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        return count == 1;
    }
}

/// The next descriptor that the host sends, or -1 once it has gone.
int ReceiveDescriptor(int control) {
    for (;;) {
        DescriptorMessage received;
        const ssize_t got = recvmsg(control, &received.message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return -1;
        const cmsghdr* header = CMSG_FIRSTHDR(&received.message);
        if (header && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
            header->cmsg_len == CMSG_LEN(sizeof(int))) {
            int descriptor = -1;
            std::memcpy(&descriptor, CMSG_DATA(header), sizeof descriptor);
            return descriptor;
        }
    }
}

/// The program, started once for the host: each channel that it is given is served by a copy of it, so that the
/// libraries load once however many images are decoded at once, and whatever a file does ends with that image's copy.
struct Program {
    int control = -1;
    pid_t process = 0;

    static fs::path Path() { return Paths::InCoreDir(programName); }

    bool Start() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
        const auto started = StartProcess({Path().string()}, ends[1]);
        close(ends[1]);
        if (!started) {
            close(ends[0]);
            return false;
        }
        control = ends[0];
        process = *started;
        return true;
    }

    /// A channel to a server of its own, or -1 when the program cannot be asked.
    int Open() const {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
        const bool sent = SendDescriptor(control, ends[1]);
        close(ends[1]);
        if (sent) return ends[0];
        close(ends[0]);
        return -1;
    }

    void End() {
        if (control < 0) return;
        close(control);
        Reap(process);
        control = -1;
    }
};

/// A channel to one of the program's servers, asked for one image at a time.
struct Channel {
    int fd = -1;

    void Close() {
        if (fd < 0) return;
        close(fd);
        fd = -1;
    }
};

/// As many channels as the host has threads, to servers of one program. A channel that ends while no request is
/// asked of it is forgotten at once, and the program is reaped as soon as it ends.
class Pool {
public:
    Pool() : capacity(std::max(1u, std::thread::hardware_concurrency())), wake(eventfd(0, EFD_CLOEXEC)) {
        if (wake < 0) throw std::system_error(errno, std::system_category(), "cannot make an event");
        // Never joined: it waits as long as the host runs.
        std::thread([this] { Watch(); }).detach();
    }

    /// A channel to ask, not yet opened when it is new; nothing once the pool is stopped.
    Channel* Take() {
        std::unique_lock lock(mutex);
        freed.wait(lock, [&] { return stopped || !idle.empty() || channels.size() < capacity; });
        if (stopped) return nullptr;
        if (!idle.empty()) {
            Channel* channel = idle.back();
            idle.pop_back();
            Wake();
            return channel;
        }
        return &channels.emplace_back();
    }

    /// Back to the pool once it has answered, or ended (`alive` false).
    void Give(Channel* channel, bool alive) {
        const std::lock_guard lock(mutex);
        if (alive && !stopped && channel->fd >= 0) {
            idle.push_back(channel);
            Wake();
        } else {
            Forget(channel);
        }
        freed.notify_one();
    }

    /// Opens a new channel, or one that has ended, starting the program when it does not run, unless the pool is
    /// stopped: under the lock, so that stopping finds the program.
    bool Open(Channel* channel) {
        const std::lock_guard lock(mutex);
        // The program may have ended unnoticed, so a failed channel is asked of a new one.
        for (int attempt = 0; attempt < 2 && !stopped; ++attempt) {
            if (program.control < 0) {
                if (!program.Start()) return false;
                ++generation;
                Wake();
            }
            if ((channel->fd = program.Open()) >= 0) return true;
            program.End();
        }
        return false;
    }

    /// Closes a channel that failed a request, whose server then ends, so that it may be opened again.
    void Reopen(Channel* channel) {
        const std::lock_guard lock(mutex);
        channel->Close();
    }

    bool Stopped() {
        const std::lock_guard lock(mutex);
        return stopped;
    }

    void Stop() {
        const std::lock_guard lock(mutex);
        stopped = true;
        // The servers and their copies end with the program, and the requests on them then fail.
        program.End();
        for (Channel* channel : std::exchange(idle, {})) Forget(channel);
        freed.notify_all();
    }

private:
    void Forget(Channel* channel) {
        channel->Close();
        channels.remove_if([&](const Channel& known) { return &known == channel; });
    }

    void Wake() {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
    }

    /// Neither the program nor an idle server says anything, so anything on their sockets means that they have ended.
    void Watch() {
        for (;;) {
            std::vector<pollfd> polled{{wake, POLLIN, 0}};
            std::vector<Channel*> watched;
            uint64_t watchedGeneration = 0;
            {
                const std::lock_guard lock(mutex);
                // Polling ignores a negative descriptor.
                polled.push_back({program.control, POLLIN, 0});
                watchedGeneration = generation;
                for (Channel* channel : idle) {
                    polled.push_back({channel->fd, POLLIN, 0});
                    watched.push_back(channel);
                }
            }
            if (poll(polled.data(), polled.size(), -1) <= 0) continue;
            if (polled[0].revents != 0) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = read(wake, &count, sizeof count);
            }
            const std::lock_guard lock(mutex);
            if (polled[1].revents != 0 && program.control == polled[1].fd && generation == watchedGeneration)
                program.End();
            for (size_t at = 0; at < watched.size(); ++at) {
                Channel* channel = watched[at];
                const auto found = std::ranges::find(idle, channel);
                if (polled[at + 2].revents == 0 || found == idle.end() || channel->fd != polled[at + 2].fd) continue;
                idle.erase(found);
                Forget(channel);
                freed.notify_one();
            }
        }
    }

    std::mutex mutex;
    std::condition_variable freed;
    Program program;
    /// Counts the programs started, so that the end of one is not taken for that of the next.
    uint64_t generation = 0;
    std::list<Channel> channels;
    std::vector<Channel*> idle;
    const size_t capacity;
    const int wake;
    bool stopped = false;
};

/// A server's loop: reads each image that the host asks for on the standard input in a copy of itself held to the
/// limits asked for, and answers on the standard output. Ends when the host closes the channel.
int ServeChannel() {
    const pid_t self = getpid();
    for (;;) {
        Request request;
        if (!ReceiveAll(STDIN_FILENO, &request, sizeof request) || request.pathSize > longestPath) return 0;
        std::string path(request.pathSize, '\0');
        if (!ReceiveAll(STDIN_FILENO, path.data(), path.size())) return 0;

        std::chrono::milliseconds time(request.milliseconds);
        const ProcessLimits limits{time, mostOutput,
                                   [&](std::string_view output) -> std::optional<std::chrono::milliseconds> {
                                       if (output.size() < sizeof(Opened)) return std::nullopt;
                                       Opened opened;
                                       std::memcpy(&opened, output.data(), sizeof opened);
                                       return time = TimeFor(request, opened.texels);
                                   }};
        Answer answer{-1, 0, 0, 0};
        std::string output;
        try {
            if (auto result = RunForked([&] { return DecodeOne(request, path, self); }, limits)) {
                // What the copy had of the limit that stopped it.
                const auto had = OutOfProcessorTime(result->status, result->killed)
                                     ? std::chrono::seconds(ProcessorSeconds(request, time))
                                     : time;
                answer = {result->status, result->killed, static_cast<uint64_t>(had.count()), result->output.size()};
                output = std::move(result->output);
            } else {
                output = std::string("its reader cannot start: ") + strerror(errno);
            }
        } catch (const std::exception& error) {
            output = std::string("its reader cannot start: ") + error.what();
        }
        if (answer.status < 0) answer.size = output.size();
        if (!SendAll(STDOUT_FILENO, &answer, sizeof answer) || !SendAll(STDOUT_FILENO, output.data(), output.size()))
            return 0;
    }
}

Pool& ThePool() {
    // Never destroyed: the host's ends close with the host, and the programs then end by themselves.
    static Pool& pool = *new Pool;
    return pool;
}

}  // namespace

std::optional<ConvertImageResult> Receive(int channel, Pixels& pixels, Clock::time_point deadline) {
    Answer answer;
    if (!ReceiveAll(channel, &answer, sizeof answer, deadline)) return std::nullopt;
    // The size comes from the program, which takes it from a copy that read a hostile file. Such a program is not
    // asked again: with the channel shut, it ends.
    if (answer.size > mostOutput) {
        shutdown(channel, SHUT_RDWR);
        return ConvertImageResult{false, "Cannot read input image: its reader's answer is larger than any image"};
    }
    const bool exited = answer.status >= 0 && !answer.killed && WIFEXITED(answer.status);
    if (exited && WEXITSTATUS(answer.status) == 0 && answer.size >= sizeof(Opened) + sizeof(Shape))
        return ReceivePixels(channel, answer.size, pixels, deadline);
    std::string output(answer.size, '\0');
    if (!ReceiveAll(channel, output.data(), output.size(), deadline)) return std::nullopt;

    if (answer.status < 0)
        return ConvertImageResult{false, "Cannot read input image: " + output.substr(0, mostMessage)};
    const std::string_view after = std::string_view(output).substr(std::min(output.size(), sizeof(Opened)));
    if (exited && WEXITSTATUS(answer.status) == 0)
        return ConvertImageResult{false, "Cannot read input image: its reader gave no image"};
    // Said by a process that read a hostile file, so it is kept short and sound.
    if (exited && WEXITSTATUS(answer.status) == refused)
        return ConvertImageResult{false, ToValidUtf8(after.substr(0, mostMessage))};
    return ConvertImageResult{
        false, "Cannot read input image: " +
                   Stopped(answer.status, answer.killed != 0, std::chrono::milliseconds(answer.milliseconds))};
}

ConvertImageResult Decode(const fs::path& input, Pixels& pixels, const Limits& limits) {
    try {
        if (input.size() > longestPath)
            return {false, fmt::format("Cannot open input image: its path is longer than {} bytes", longestPath)};
        Pool& pool = ThePool();
        Channel* channel = pool.Take();
        if (!channel) return {false, "Cannot read input image: the host is closing"};
        // Given back however the request ends, and kept only when it answered.
        bool answered = false;
        const std::unique_ptr<Channel, std::function<void(Channel*)>> lease(
            channel, [&](Channel* taken) { pool.Give(taken, answered); });

        const Request request{static_cast<uint64_t>(limits.time.count()),
                              static_cast<uint64_t>(limits.timePerMegatexel.count()), limits.memoryMiB,
                              static_cast<uint64_t>(limits.processorTime.count()), input.size()};
        // The server may have ended just before it was asked, so a failed request is asked again of a new one.
        for (int attempt = 0; attempt < attempts && !pool.Stopped(); ++attempt) {
            if (channel->fd < 0 && !pool.Open(channel)) {
                if (pool.Stopped()) break;
                return {false, "Cannot open input image: cannot run " + Program::Path().string()};
            }
            const auto deadline = Clock::now() + TimeFor(request, mostImage) + answerMargin;
            std::optional<ConvertImageResult> answer;
            if (SendAll(channel->fd, &request, sizeof request) && SendAll(channel->fd, input.c_str(), input.size()))
                answer = Receive(channel->fd, pixels, deadline);
            if (answer) {
                answered = true;
                return *answer;
            }
            pool.Reopen(channel);
        }
        if (pool.Stopped()) return {false, "Cannot read input image: the host is closing"};
        return {false, "Cannot read input image: its decoder program ended each time that it read it"};
    } catch (const std::exception& error) {
        return {false, std::string("An unexpected error occurred, last error: ") + error.what()};
    }
}

void Stop() {
    ThePool().Stop();
}

void EndLibraryThreads() {
    // OpenVDB, which the image library loads, starts the thread pool of its logging library as it loads. Nothing is
    // logged through it here. The pool's threads are told to end, and end a little later.
    using End = void (*)();
    const auto end = reinterpret_cast<End>(dlsym(RTLD_DEFAULT, "_ZN9log4cplus18shutdownThreadPoolEv"));
    if (!end) return;
    end();
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (CountThreads() > 1 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int Serve() {
    // A damaged file makes some readers complain, and this standard error is the host's.
    if (const int nowhere = open("/dev/null", O_WRONLY); nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    EndLibraryThreads();
    // The servers end with their channels, and none is waited for.
    std::signal(SIGCHLD, SIG_IGN);
    const pid_t self = getpid();
    for (;;) {
        const int channel = ReceiveDescriptor(STDIN_FILENO);
        if (channel < 0) return 0;
        // A thread that held a lock as the process forked would leave it held in the server for ever.
        try {
            if (CountThreads() != 1) return 1;
        } catch (const std::exception&) {
            return 1;
        }
        if (fork() == 0) {
            std::signal(SIGCHLD, SIG_DFL);
            // A server whose program has been killed ends with it, and so do its copies.
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != self || dup2(channel, STDIN_FILENO) < 0 ||
                dup2(channel, STDOUT_FILENO) < 0 || close_range(STDERR_FILENO + 1, ~0u, 0) != 0)
                _exit(3);
            _exit(ServeChannel());
        }
        close(channel);
    }
}

}  // namespace BrennickUtil::ImageDecoder
