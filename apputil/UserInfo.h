#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace BrennickUtil::UserInfo {

enum class Architecture { X64, Arm, Itanium, X86, Unknown };

struct Display {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t dpi = 0;
};

/// Facts about the machine. What the operating system does not tell stays empty or zero.
struct System {
    std::string fullName;
    std::string name;
    uint32_t versionMajor = 0;
    uint32_t versionMinor = 0;
    uint32_t versionPatch = 0;
    uint32_t build = 0;

    std::string processor;
    Architecture architecture = Architecture::Unknown;
    uint32_t physicalCores = 0;
    uint32_t logicalCores = 0;

    uint64_t availableMemory = 0;
    uint64_t totalMemory = 0;

    std::vector<Display> displays;
};

/// Asks the kernel, and reads "etc", "proc" and "sys" under `root`.
System QuerySystem(const boost::filesystem::path& root = "/");

std::string Describe(const System& system);

/// A few lines about this machine, for the log.
std::string GetSystemDescription();

}  // namespace BrennickUtil::UserInfo
