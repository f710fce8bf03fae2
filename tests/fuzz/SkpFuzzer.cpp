#include <cstdint>

#include "apputil/Files.h"
#include "platform/sketchup/file/SkpFile.h"
#include "platform/sketchup/model/Model.h"

// Whatever can be read must be safe to write, and what was written must be readable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const BrennickUtil::TemporaryFolder folder;

    std::unique_ptr<skp::Model> model;
    try {
        model = skp::ReadSkpBytes({reinterpret_cast<const char*>(data), size});
    } catch (const skp::FormatError&) {
        return 0;
    } catch (const skp::VersionTooNew&) {
        return 0;
    }
    skp::WriteSkpFile(*model, folder / "model.skp");
    skp::ReadSkpFile(folder / "model.skp");
    return 0;
}
