#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace skp {

/// A ZIP archive in bytes that outlive it. Faults throw `FormatError`.
class ZipArchive {
public:
    explicit ZipArchive(std::string_view bytes);

    /// Nothing if there is no such entry. All reads together may inflate only so far beyond the archive's own size.
    std::optional<std::string> Read(const std::string& name);

private:
    std::unique_ptr<zip, void (*)(zip*)> archive;
    uint64_t allowance;
};

}  // namespace skp
