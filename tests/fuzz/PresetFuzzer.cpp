#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "VelmoraCore/automations/AutomationSet.h"
#include "VelmoraCore/session/Session.h"
#include "apputil/App.h"
#include "apputil/AtomicFile.h"
#include "apputil/Logger.h"

namespace {

/// A loaded model, for the placeholders.
struct Subject {
    Subject() {
        setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
        BrennickUtil::App::Initialize("Velmora", "fuzz", false, false);
        BrennickUtil::Logger::Get()->set_level(spdlog::level::off);
        BrennickUtil::WriteFileAtomically(folder / "chair.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        if (!session.emplace().LoadFile(folder / "chair.obj", false)) std::abort();
    }

    BrennickUtil::TemporaryFolder folder;
    std::optional<Velmora::Session> session;
};

std::string Written(const Velmora::Modifiers& modifiers) {
    return modifiers.ToJson().dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Subject subject;

    const auto json = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    Velmora::Modifiers modifiers;
    try {
        modifiers.FromJson(json);
    } catch (const std::exception&) {
        // A preset is taken whole or not at all.
        if (Written(modifiers) != Written(Velmora::Modifiers())) std::abort();
    }

    // Whatever was read can be saved, and loading that again loses nothing.
    Velmora::Modifiers reread;
    reread.FromJson(nlohmann::json::parse(Written(modifiers)));
    if (Written(reread) != Written(modifiers)) std::abort();

    Velmora::Material material;
    material.maps[Velmora::MapType::diffuse] = "/maps/oak.png";
    try {
        modifiers.automations->Run(material, *subject.session->GetImport(0));
    } catch (const std::length_error&) {
        // The limit on names that multiply themselves.
    }
    return 0;
}
