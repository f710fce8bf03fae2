#pragma once

#include <assimp/LogStream.hpp>

namespace Velmora {

/// Passes Assimp's messages on to our log.
class AssimpLogStream : public Assimp::LogStream {
public:
    void write(const char* message) override;
};

namespace AssimpLog {

/// From the first call on, all that Assimp logs goes through an `AssimpLogStream`.
void Attach();

/// Drops what Assimp logs on this thread while it lives.
class Mute {
public:
    Mute();
    ~Mute();

    Mute(const Mute&) = delete;
    Mute& operator=(const Mute&) = delete;
};

}  // namespace AssimpLog
}  // namespace Velmora
