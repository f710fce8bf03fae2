/*
 * Takes a snapshot of the machine from uname, the C++ runtime and text files under etc, proc and
 * sys, and formats it as a few lines of text. QuerySystem reads those files below the root it is
 * given, while uname and the thread count describe the running host whatever the root. A missing
 * file raises no error: it leads to empty text, zero memory, no displays, or a fallback for the
 * core count.
 */
#include "apputil/UserInfo.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/fstream.hpp>
#include <fmt/format.h>
#include <sys/utsname.h>

#include "apputil/StringUtil.h"

namespace fs = boost::filesystem;

namespace BrennickUtil::UserInfo {
namespace {

// Describe indexes this by the numeric value of Architecture, so both must keep the same order.
constexpr std::array architectureNames{"x64", "ARM", "Itanium", "x86", "Unknown"};

/// The value of every line "key<separator>value" with this key. A missing file has none.
std::vector<std::string> ReadValues(const fs::path& path, std::string_view key, char separator) {
    std::vector<std::string> values;
    fs::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        const size_t at = line.find(separator);
        // The split is at the first separator, so a value may contain more of them. Trimming the
        // key drops the tabs that cpuinfo puts before its colon: "core id\t\t: 3" gives "3".
        if (at != line.npos && TrimWhitespaces(line.substr(0, at)) == key) {
            values.push_back(TrimWhitespaces(line.substr(at + 1)));
        }
    }
    return values;
}

std::string ReadValue(const fs::path& path, std::string_view key, char separator) {
    const std::vector<std::string> values = ReadValues(path, key, separator);
    return values.empty() ? std::string() : values.front();
}

Architecture ArchitectureOf(std::string_view machine) {
    if (machine == "x86_64") return Architecture::X64;
    if (machine == "aarch64" || machine.starts_with("arm")) return Architecture::Arm;
    if (machine == "ia64") return Architecture::Itanium;
    // Catches i386 and i686; x86_64 ends in 64 and is matched whole above.
    if (machine.ends_with("86")) return Architecture::X86;
    return Architecture::Unknown;
}

uint32_t CountPhysicalCores(const fs::path& cpuinfo) {
    const std::vector<std::string> sockets = ReadValues(cpuinfo, "physical id", ':');
    const std::vector<std::string> cores = ReadValues(cpuinfo, "core id", ':');
    std::set<std::pair<std::string, std::string>> distinct;
    // Core ids repeat from socket to socket, and the threads of one core share both ids, so only
    // distinct pairs count: 2 sockets of 4 cores with 2 threads each list 16 entries and give 8.
    // Without these keys the logical count stands in.
    for (size_t i = 0; i < std::min(sockets.size(), cores.size()); ++i) distinct.emplace(sockets[i], cores[i]);
    return distinct.empty() ? std::thread::hardware_concurrency() : static_cast<uint32_t>(distinct.size());
}

uint64_t ReadKibibytes(const fs::path& meminfo, std::string_view key) {
    // Parsing stops at the unit, so "16384 kB" gives 16384 × 1024 = 16777216 bytes; a missing key
    // gives 0.
    return std::strtoull(ReadValue(meminfo, key, ':').c_str(), nullptr, 10) * 1024;
}

uint32_t ReadDpi(const fs::path& edid, uint32_t widthInPixels) {
    constexpr int offsetOfWidthInCentimeters = 21;
    fs::ifstream file(edid, std::ios::binary);
    // A file that is empty or too short gives end-of-file, which is negative, and so 0 dpi. With
    // 1920 pixels on 48 cm, 1920 × 2.54 / 48 = 101.6 rounds to 102.
    const int centimeters = file.ignore(offsetOfWidthInCentimeters).get();
    return centimeters > 0 ? static_cast<uint32_t>(std::lround(widthInPixels * 2.54 / centimeters)) : 0;
}

/// Only a connector with a display on it lists modes, the preferred one first.
std::vector<Display> FindDisplays(const fs::path& drm) {
    boost::system::error_code noGraphics;
    // With an error code, a folder that cannot be opened yields an empty range instead of an
    // exception. The set sorts the entries, as a directory has no fixed order, so displays keep
    // their numbers between runs.
    const std::set<fs::path> connectors(fs::directory_iterator(drm, noGraphics), fs::directory_iterator());

    std::vector<Display> displays;
    for (const fs::path& connector : connectors) {
        Display display;
        char times;
        // Reads the first line, such as "1920x1080", with the character taking up the "x". Entries
        // whose modes file is missing or empty fail here and are skipped.
        if (fs::ifstream(connector / "modes") >> display.width >> times >> display.height) {
            display.dpi = ReadDpi(connector / "edid", display.width);
            displays.push_back(display);
        }
    }
    return displays;
}

double Gibibytes(uint64_t bytes) {
    return static_cast<double>(bytes) / (1 << 30);
}

}  // namespace

System QuerySystem(const fs::path& root) {
    System system;
    if (utsname kernel; uname(&kernel) == 0) {
        system.name = kernel.sysname;
        system.architecture = ArchitectureOf(kernel.machine);
        // Stops at the first part that does not match: "6.8.0-45-generic" fills all four numbers,
        // while "6.8.0-rc1" leaves the build as it was.
        std::sscanf(kernel.release, "%u.%u.%u-%u", &system.versionMajor, &system.versionMinor, &system.versionPatch,
                    &system.build);
    }
    system.fullName = Replace(ReadValue(root / "etc/os-release", "PRETTY_NAME", '='), "\"", "");
    system.processor = ReadValue(root / "proc/cpuinfo", "model name", ':');
    system.physicalCores = CountPhysicalCores(root / "proc/cpuinfo");
    system.logicalCores = std::thread::hardware_concurrency();
    system.availableMemory = ReadKibibytes(root / "proc/meminfo", "MemAvailable");
    system.totalMemory = ReadKibibytes(root / "proc/meminfo", "MemTotal");
    system.displays = FindDisplays(root / "sys/class/drm");
    return system;
}

std::string Describe(const System& s) {
    std::string text = fmt::format("OS:  {} {} {}.{}.{} build {}\n", s.fullName, s.name, s.versionMajor, s.versionMinor,
                                   s.versionPatch, s.build);
    text += fmt::format("CPU: {} {} ({} physical, {} logical)\n", s.processor,
                        architectureNames.at(static_cast<size_t>(s.architecture)), s.physicalCores, s.logicalCores);
    text += fmt::format("RAM: {:g}/{:g} Gb\n", Gibibytes(s.availableMemory), Gibibytes(s.totalMemory));
    for (size_t i = 0; const Display& display : s.displays) {
        // Breaks go between displays only, so the text has no line break after the last one.
        if (i > 0) text += '\n';
        text += fmt::format("Display {}: {} * {}, {} dpi", i++, display.width, display.height, display.dpi);
    }
    return text;
}

std::string GetSystemDescription() {
    return Describe(QuerySystem());
}

}  // namespace BrennickUtil::UserInfo
