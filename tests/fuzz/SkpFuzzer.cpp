#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "VelmoraCore/session/Session.h"
#include "apputil/App.h"
#include "apputil/AtomicFile.h"
#include "apputil/Files.h"
#include "apputil/Logger.h"
#include "platform/sketchup/file/SkpFile.h"
#include "platform/sketchup/model/Model.h"
#include "tests/support/ZipContainer.h"

namespace {

// No mutation gets past a ZIP archive's checksums. So an input that begins like "model.dat" is packed as that entry,
// and any XML behind it as the material "m".
std::string AsFile(std::string_view input) {
    if (!input.starts_with("\xF4\x01")) return std::string(input);
    const size_t xml = std::min(input.find("<?xml"), input.size());
    return Testing::ZipContainer({{"model.dat", std::string(input.substr(0, xml))},
                                  {"materials/m/material.xml", std::string(input.substr(xml))},
                                  {"materials/m/image.png", "\x89PNG"}});
}

/// A session as the host keeps one, to load the files into.
struct Subject {
    Subject() {
        setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
        BrennickUtil::App::Initialize("Velmora", "fuzz", false, false);
        BrennickUtil::Logger::Get()->set_level(spdlog::level::off);
        session.emplace();
    }

    BrennickUtil::TemporaryFolder folder;
    std::optional<Velmora::Session> session;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Subject subject;

    const std::string file = AsFile({reinterpret_cast<const char*>(data), size});
    std::unique_ptr<skp::Model> model;
    try {
        model = skp::ReadSkpBytes(file);
    } catch (const skp::FormatError&) {
        return 0;
    } catch (const skp::VersionTooNew&) {
        return 0;
    }

    // Whatever can be read must be safe to write, and what was written must be readable.
    skp::WriteSkpFile(*model, subject.folder / "written.skp");
    skp::ReadSkpFile(subject.folder / "written.skp");

    // It must also load whole, with its materials, meshes and tree: the reader promised a consistent model.
    Velmora::Session& session = *subject.session;
    BrennickUtil::WriteFileAtomically(subject.folder / "input.skp", file);
    const bool loaded = session.LoadFile(subject.folder / "input.skp", false);
    session.Clear();
    for (; !session.errors.errors.empty(); session.errors.errors.pop()) {
        const Velmora::Error& error = session.errors.errors.front();
        std::fprintf(stderr, "error %d %s\n", static_cast<int>(error.code), error.details.c_str());
    }
    session.errors.warnings = {};
    if (!loaded) std::abort();
    return 0;
}
