#pragma once

namespace Velmora::Addon {

inline constexpr char version[] = VELMORA_VERSION;

/// Starts the log, makes `IMPORTER_CONTEXT` and has it closed when the host exits. Call it once.
void StartUp();

}  // namespace Velmora::Addon
