/*
 * Opens a ZIP archive held in memory and reads whole entries by name, charging the size of each to
 * an allowance shared by the archive.
 */
#include "platform/sketchup/file/ZipArchive.h"

#include <zip.h>

#include "platform/sketchup/file/ByteReader.h"

namespace skp {
namespace {

// Real models deflate to about a fifth; a bomb reaches a thousandth.
constexpr uint64_t maxInflation = 100;
// Added to the share that grows with the input: an archive of 1 MiB may inflate to 32 + 100 = 132
// MiB in total.
constexpr uint64_t baseAllowance = 32 << 20;

zip* Open(std::string_view bytes) {
    // The 0 leaves the buffer with the caller, so the bytes must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
    zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY, nullptr) : nullptr;
    if (!archive) {
        // A failed open does not take over the source, so it is freed here.
        zip_source_free(source);
        Damaged("the ZIP archive cannot be opened");
    }
    return archive;
}

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes)
    : archive(Open(bytes), zip_discard), allowance(baseAllowance + maxInflation * bytes.size()) {}

std::optional<std::string> ZipArchive::Read(const std::string& name) {
    zip_stat_t entry;
    if (zip_stat(archive.get(), name.c_str(), 0, &entry) != 0) return std::nullopt;
    // Tested before the subtraction, which would wrap, and before the memory is allocated. Reading
    // an entry again is charged again.
    Expect(entry.size <= allowance, "a ZIP entry inflates beyond reason");
    allowance -= entry.size;

    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive.get(), entry.index, 0),
                                                                 zip_fclose);
    Expect(file != nullptr, "a ZIP entry cannot be opened");

    // The checksum is only compared on an attempt to read past the end.
    std::string bytes(entry.size, '\0');
    char surplus;
    Expect(zip_fread(file.get(), bytes.data(), bytes.size()) == std::ssize(bytes) &&
               zip_fread(file.get(), &surplus, 1) == 0,
           "a ZIP entry is damaged");
    return bytes;
}

}  // namespace skp
