#pragma once

#include <string_view>

#include <boost/filesystem/path.hpp>

namespace BrennickUtil {

/// Writes a file completely or not at all: the bytes go to a file without a name in the target's folder, which is given
/// a hidden name once it is closed and takes the target's place on `Commit`; otherwise it goes. Where the file system
/// has no unnamed files, the hidden name comes first. A link at the target is replaced, not written through. Every
/// failure throws `boost::filesystem::filesystem_error`.
class AtomicFile {
public:
    /// Fails when the folder cannot be written, or the target is there but is no writable regular file.
    /// `openedByName` is for `TemporaryPath`, which an unnamed file does not have.
    explicit AtomicFile(boost::filesystem::path target, bool openedByName = false);
    ~AtomicFile();

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Appends without buffering, so pass large pieces.
    void Write(std::string_view bytes);

    /// For libraries that insist on opening a file by name, in place of `Write`, when `openedByName`. It ends in the
    /// target's extension, in lower case.
    const boost::filesystem::path& TemporaryPath() const { return temporary; }

    /// Ends the writing, so that any number of files can wait to be committed together.
    void Close();

    void Commit();

private:
    boost::filesystem::path target;
    boost::filesystem::path temporary;
    int descriptor = -1;
};

/// The whole of `AtomicFile` in one call.
void WriteFileAtomically(const boost::filesystem::path& target, std::string_view bytes);

}  // namespace BrennickUtil
