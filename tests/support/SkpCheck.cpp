/*
 * Runs an external reader over .skp files through the shell and turns what it prints into a report
 * or a test failure. SkpCheck parses the findings on one file, and ExpectNoSkpFaults builds on it;
 * ExpectNoSkpFaultsIn goes by the exit status instead. Where FindTool comes back empty, both
 * expectations check nothing.
 */
#include "tests/support/SkpCheck.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "apputil/StringUtil.h"
#include "tests/support/Support.h"

namespace Testing {
namespace {

// Inside single quotes the shell takes all but the quote itself literally, so each quote closes
// the string, adds an escaped one and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const fs::path& path) {
    return "'" + BrennickUtil::Replace(path.string(), "'", R"('\'')") + "'";
}

std::string OutputOf(const std::string& command) {
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    for (int c; pipe && (c = std::fgetc(pipe.get())) != EOF;) output += static_cast<char>(c);
    return output;
}

/// Empty when it is not at hand.
fs::path FindTool() {
    const fs::path tool = SamplesDir() / ".." / "tools" / "skpcheck";
    return !SamplesDir().empty() && fs::exists(tool) ? tool : fs::path();
}

}  // namespace

std::optional<SkpReport> SkpCheck(const fs::path& file) {
    const fs::path tool = FindTool();
    if (tool.empty()) return std::nullopt;

    // The tool prints the path, then its findings as JSON.
    const std::string output = OutputOf(Quoted(tool) + " " + Quoted(file) + " 2>&1");
    // Without a match find gives npos, which min cuts to the length, so substr yields an empty
    // string instead of throwing. The false makes parse return a discarded value on bad input,
    // which is no object.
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

void ExpectNoSkpFaultsIn(const fs::path& folder) {
    if (const fs::path tool = FindTool(); !tool.empty()) {
        // The pattern stays outside the quotes, or the shell would not expand it. "passed" appears
        // only after exit status zero.
        const std::string command = Quoted(tool) + " " + Quoted(folder) + "/*.skp 2>&1 && echo passed";
        EXPECT_THAT(OutputOf(command), testing::EndsWith("\npassed\n"));
    }
}

}  // namespace Testing
