/*
 * Sets up the session, import and material that the automation tests share, and a matcher for
 * exact exception messages.
 */
#pragma once

#include <nlohmann/json.hpp>

#include "VelmoraCore/session/Session.h"
#include "tests/support/Support.h"

namespace Testing {

/// A material named "Oak" in a model named "Chair" at /models/chairs/Chair.obj.
class Automations : public testing::Test {
protected:
    Automations() {
        const TemporaryFolder folder;
        // The name "Chair" comes from a real file; the fixed path set next keeps the temporary
        // folder out of expected results.
        EXPECT_TRUE(import.LoadFile(WriteFile(folder / "Chair.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")));
        import.modelPath = "/models/chairs/Chair.obj";
        material.name = "Oak";
    }

    Velmora::Session session;
    Velmora::Import import{session};
    Velmora::Material material;
};

template <typename Exception>
auto FailsWith(const std::string& message) {
    return testing::ThrowsMessage<Exception>(testing::StrEq(message));
}

}  // namespace Testing
