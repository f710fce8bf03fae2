/*
 * Packs the entries into a zip archive in memory and puts a short binary header, with a name and a
 * version, in front of it.
 */
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include <zip.h>

namespace Testing {

/// The bytes of a SketchUp 2021 file with these entries. It needs nothing of GoogleTest, so that fuzzers can use it.
inline std::string ZipContainer(const std::map<std::string, std::string>& entries, int method = ZIP_CM_STORE) {
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    // Closing the archive gives up its reference to the buffer. This second one keeps the buffer
    // alive for reading, until zip_source_free below.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The 0 leaves ownership with the caller: the bytes are not copied but read in zip_close,
        // so the entries must live until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_set_file_compression(archive, zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), method, 0);
    }
    zip_stat_t written;
    if (zip_close(archive) != 0 || zip_source_stat(buffer, &written) != 0) throw std::runtime_error("cannot zip");

    std::string zipped(written.size, '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, zipped.data(), zipped.size());
    zip_source_close(buffer);
    zip_source_free(buffer);

    std::string header;
    for (const std::string text : {"SketchUp Model", "{21.0.0}"}) {
        // The length counts characters, not bytes: 14 for the first text, 8 for the second.
        header += "\xFF\xFE\xFF" + std::string(1, static_cast<char>(text.size()));
        for (const char c : text) header += {c, '\0'};
    }
    // The explicit 13 is needed because the literal holds zero bytes, at the first of which the
    // string would otherwise end.
    return header + std::string("VFF\x08\0\x01\0\x08\0\0\0\0\0", 13) + zipped;
}

}  // namespace Testing
