#include "tests/support/SkpCheck.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "apputil/StringUtil.h"
#include "tests/support/Support.h"

namespace Testing {
namespace {

std::string Quoted(const fs::path& path) {
    return "'" + BrennickUtil::Replace(path.string(), "'", R"('\'')") + "'";
}

std::string OutputOf(const std::string& command) {
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    for (int c; pipe && (c = std::fgetc(pipe.get())) != EOF;) output += static_cast<char>(c);
    return output;
}

}  // namespace

std::optional<SkpReport> SkpCheck(const fs::path& file) {
    const fs::path tool = SamplesDir() / ".." / "tools" / "skpcheck";
    if (SamplesDir().empty() || !fs::exists(tool)) return std::nullopt;

    // The tool prints the path, then its findings as JSON.
    const std::string output = OutputOf(Quoted(tool) + " " + Quoted(file) + " 2>&1");
    const auto json =
        nlohmann::json::parse(output.substr(std::min(output.find(" {\""), output.size())), nullptr, false);
    if (!json.is_object()) return SkpReport{.faults = {"no report: " + output}};

    SkpReport report;
    report.faults = json.value("faults", report.faults);
    report.materials = json.value("materials", report.materials);
    report.placements = json.value("placements", report.placements);
    report.faces = json.value("faces", report.faces);
    report.area = json.value("area", report.area);
    if (const auto bounds = json.value("bounds", nlohmann::json()); !bounds.empty()) {
        report.min = bounds[0];
        report.max = bounds[1];
    }
    return report;
}

void ExpectNoSkpFaults(const fs::path& file) {
    if (const auto report = SkpCheck(file)) {
        EXPECT_THAT(report->faults, testing::IsEmpty()) << file;
    }
}

}  // namespace Testing
