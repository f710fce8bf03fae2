#include <algorithm>
#include <cstdint>

#include "apputil/Files.h"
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

}  // namespace

// Whatever can be read must be safe to write, and what was written must be readable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const BrennickUtil::TemporaryFolder folder;

    std::unique_ptr<skp::Model> model;
    try {
        model = skp::ReadSkpBytes(AsFile({reinterpret_cast<const char*>(data), size}));
    } catch (const skp::FormatError&) {
        return 0;
    } catch (const skp::VersionTooNew&) {
        return 0;
    }
    skp::WriteSkpFile(*model, folder / "model.skp");
    skp::ReadSkpFile(folder / "model.skp");
    return 0;
}
