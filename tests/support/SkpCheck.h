#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace Testing {

/// A .skp file as measured by a reader that is not ours, with every group and instance expanded. Lengths are inches.
struct SkpReport {
    std::vector<std::string> faults;
    size_t materials = 0;
    size_t placements = 0;
    size_t faces = 0;
    double area = 0;
    std::array<double, 3> min{};
    std::array<double, 3> max{};
};

/// Runs "tools/skpcheck", which lies beside the samples. Gives nothing without them.
std::optional<SkpReport> SkpCheck(const boost::filesystem::path& file);

/// Fails the test when that reader is at hand and finds a fault.
void ExpectNoSkpFaults(const boost::filesystem::path& file);

/// The same for every .skp file in a folder, in one run of the reader, which is slow to start.
void ExpectNoSkpFaultsIn(const boost::filesystem::path& folder);

}  // namespace Testing
